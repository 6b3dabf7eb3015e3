// The live rows of a table, page by page, with the checks that tell a damaged file.
#pragma once

#include "db/reader/data_pages.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "messages/db_messages.h"

namespace planora::db::access {

// How a walk over a table's rows ended: the rows taken, and damage met on the way.
struct RowsWalked {
    std::uint64_t taken = 0;
    std::optional<msg::AccessDamage> damage;
};

// Calls eachRow(page, r, start, size) for each row on the table's data pages that is not
// deleted nor empty, where start is the row's offset on the page in the handle's page buffer;
// eachRow says whether it took the row. A page whose row offsets point outside it stops the
// walk as damage: the table's pages are as the map gives them, with no check of their own.
template <typename EachRow>
RowsWalked walkRows(MdbTableDef* table, std::span<const unsigned char> image,
                    const EachRow& eachRow) {
    constexpr int kOffsetMask = 0x1fff;
    constexpr int kDeleted = 0x4000;
    constexpr int kMaxRows = 1000;  // as many as libmdb looks for on a page
    MdbHandle* mdb = table->entry->mdb;
    const int offsets = mdb->fmt->row_count_offset + 2;
    RowsWalked walked;
    DataPages pages(table, image);
    while (pages.next()) {
        const int rows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        if (rows > kMaxRows || offsets + 2 * rows > mdb->fmt->pg_size) {
            walked.damage = msg::AccessDamage::RowOffsetsOutOfPage;
            return walked;
        }
        for (int r = 0; r < rows; ++r) {
            if ((mdb_get_int16(mdb->pg_buf, offsets + 2 * r) & kDeleted) != 0) {
                continue;
            }
            int start = 0;
            std::size_t size = 0;
            if (mdb_find_row(mdb, r, &start, &size) != 0) {
                walked.damage = msg::AccessDamage::RowOffsetsOutOfPage;
                return walked;
            }
            if (size != 0 && eachRow(pages.page(), r, start & kOffsetMask, size)) {
                ++walked.taken;
            }
        }
    }
    walked.damage = pages.damage();
    return walked;
}

}  // namespace planora::db::access
