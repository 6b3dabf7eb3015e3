/*
 * Checks the stream that a StreamWriter puts on a file descriptor and that a StreamDecoder reads
 * back. The writer sends a table list, then tables opened by tableBegin, filled with rows or
 * cells, optionally described by tableScan and closed by tableEnd with their row count; after
 * these come failed tables and a final done(). The decoder is fed bytes in pieces of any size, and
 * then finish() and takeResult() give the tables, failures and scans. Cut streams must never yield
 * a result marked done, and streams that break a rule must fail with a ProtocolError giving the
 * reason. The last tests put the writer on a non-blocking pipe to see when it holds bytes back and
 * when it sends them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "db/access_protocol.h"

namespace planora::db::access {
namespace {

// What a writer puts on the stream (small enough for one pipe buffer).
std::string bytesOf(const std::function<void(StreamWriter&)>& write) {
    // The read loop stops only at end of file, which comes once the writer has finished and the
    // write end is closed.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    {
        StreamWriter writer(fds[1]);
        write(writer);
        writer.done();
    }
    ::close(fds[1]);
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    return bytes;
}

// One column of each type, in the order sampleRow fills them.
const std::vector<ColumnInfo> columns = {
    {"NumeroCamera", ColumnType::Text},   {"NumeroPersone", ColumnType::Integer},
    {"Prezzo", ColumnType::Currency},     {"Sconto", ColumnType::Real},
    {"DataArrivo", ColumnType::DateTime}, {"Partito", ColumnType::Boolean},
    {"Foto", ColumnType::Binary},
};

// The text carries a non-ASCII letter and the integer is negative. The binary column holds an
// empty Value, which round-trips in a typed column.
std::vector<Value> sampleRow(int i) {
    return {Value::text("10" + std::to_string(i) + " è"),
            Value::integer(-i),
            Value::currency(Currency{1234567890123 + i}),
            Value::real(0.1 * i),
            Value::dateTime(DateTime{632 + i, 12, 31, 23, 59, 58}),
            Value::boolean(i % 2 == 0),
            Value()};
}

// Three rows are sent, and tableEnd repeats that count. The second listed name is reported as
// failed instead of being sent as a table.
void writeSample(StreamWriter& out) {
    out.tableNames({"Camere_Prenotazione", "Vuota"});
    out.tableBegin("Camere_Prenotazione", 3, columns);
    for (int i = 0; i < 3; ++i) {
        const auto row = sampleRow(i);
        out.row(row);
    }
    out.tableEnd(3);
    out.tableFailed("Vuota", "libmdb cannot open it");
}

// substr clamps the last piece, so the size need not be a multiple of piece. finish() marks the
// end of input before the result is taken.
StreamResult decodeInPieces(const std::string& bytes, std::size_t piece) {
    StreamDecoder decoder;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.feed(std::string_view(bytes).substr(at, piece));
    }
    decoder.finish();
    return decoder.takeResult();
}

TEST(AccessStream, WhatIsWrittenIsReadBackInPiecesOfAnySize) {
    const auto bytes = bytesOf(writeSample);
    // Pieces of 1 and 5 split messages across feeds, while the whole size feeds everything at
    // once.
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{64}, bytes.size()}) {
        SCOPED_TRACE(piece);
        const auto result = decodeInPieces(bytes, piece);
        EXPECT_TRUE(result.done);
        ASSERT_TRUE(result.tableNames);
        EXPECT_EQ(*result.tableNames, (std::vector<std::string>{"Camere_Prenotazione", "Vuota"}));
        ASSERT_EQ(result.tables.size(), 1u);
        const auto& table = *result.tables[0];
        EXPECT_EQ(table.name(), "Camere_Prenotazione");
        ASSERT_EQ(table.rowCount(), 3u);
        for (std::size_t r = 0; r < 3; ++r) {
            const auto expected = sampleRow(static_cast<int>(r));
            for (std::size_t c = 0; c < columns.size(); ++c) {
                EXPECT_EQ(table.value(r, c), expected[c]) << "row " << r << " column " << c;
            }
        }
        ASSERT_EQ(result.failedTables.size(), 1u);
        EXPECT_EQ(result.failedTables[0].first, "Vuota");
    }
}

// tableBegin announces 904 rows and the scan reports 904 read, yet one row is sent. Only the count
// given to tableEnd has to agree with the rows sent.
TEST(AccessStream, ATableReadWithAWhereGivesWhatItsScanSaw) {
    const std::vector<Value> first = {Value::text("101"),
                                      Value(),
                                      Value::currency(Currency{5}),
                                      Value(),
                                      Value::dateTime(DateTime{2025, 11, 3, 0, 0, 0}),
                                      Value::boolean(false),
                                      Value()};
    const auto result = decodeInPieces(bytesOf([&](StreamWriter& out) {
                                           out.tableBegin("Camere_Prenotazione", 904, columns);
                                           out.row(sampleRow(7));
                                           out.tableScan(904, first);
                                           out.tableEnd(1);
                                       }),
                                       3);
    ASSERT_EQ(result.tables.size(), 1u);
    EXPECT_EQ(result.tables[0]->rowCount(), 1u);
    // The scan is keyed by table name and keeps both the rows read and the first row's values,
    // empty ones included.
    const auto& scan = result.scans.at("Camere_Prenotazione");
    EXPECT_EQ(scan.rowsRead, 904u);
    EXPECT_EQ(scan.firstValues, first);
    // A table read whole tells nothing more.
    EXPECT_TRUE(decodeInPieces(bytesOf(writeSample), 9).scans.empty());
}

// Text goes through textCell and every other kind through cell. The bytes must equal those of
// row(), so both paths produce one encoding.
TEST(AccessStream, ARowWrittenCellByCellIsTheSameRow) {
    const auto row = sampleRow(4);
    const auto whole = bytesOf([&](StreamWriter& out) {
        out.tableBegin("Camere_Prenotazione", 1, columns);
        out.row(row);
        out.tableEnd(1);
    });
    const auto byCells = bytesOf([&](StreamWriter& out) {
        out.tableBegin("Camere_Prenotazione", 1, columns);
        out.beginRow();
        for (const Value& v : row) {
            if (v.kind() == Value::Kind::Text) {
                out.textCell(v.asText());
            } else {
                out.cell(v);
            }
        }
        out.endRow();
        out.tableEnd(1);
    });
    EXPECT_EQ(byCells, whole);
}

TEST(AccessStream, EachCompletedStepIsReportedOnce) {
    // The table list, the table and the failed table are steps; rows and the end are not.
    const auto bytes = bytesOf(writeSample);
    StreamDecoder decoder;
    int steps = 0;
    // Fed one byte at a time, feed returns true only on the byte that completes a step, so three
    // true results mean each step was reported once.
    for (char byte : bytes) {
        steps += decoder.feed(std::string_view(&byte, 1)) ? 1 : 0;
    }
    EXPECT_EQ(steps, 3);
    StreamDecoder whole;
    // Fed whole, the stream still reports a completed step.
    EXPECT_TRUE(whole.feed(bytes));
}

// Every proper prefix is tried, the empty one included. finish() may throw on a cut stream, and
// when it does not, done must stay false.
TEST(AccessStream, ACutStreamIsNeverTakenAsComplete) {
    const auto bytes = bytesOf(writeSample);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        StreamDecoder decoder;
        bool complete = false;
        try {
            decoder.feed(std::string_view(bytes).substr(0, length));
            decoder.finish();
            complete = decoder.result().done;
        } catch (const ProtocolError&) {
        }
        EXPECT_FALSE(complete) << "cut at " << length;
    }
}

// Each byte in turn is XORed with 0x5a. A ProtocolError counts as a rejection and a normal return
// is allowed, but any other exception escapes and fails the test.
TEST(AccessStream, ChangedBytesAreRejectedOrDecodedSafely) {
    const auto bytes = bytesOf(writeSample);
    int rejected = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x5a);
        try {
            decodeInPieces(changed, changed.size());
        } catch (const ProtocolError&) {
            ++rejected;
        }
    }
    EXPECT_GT(rejected, 0);
}

// The reason a broken stream gives, or "accepted".
std::string rejection(const std::string& bytes) {
    // Pieces of 7 do not line up with message boundaries, so the rejections are tested on split
    // input.
    try {
        decodeInPieces(bytes, 7);
    } catch (const ProtocolError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(AccessStream, StreamsThatBreakTheRulesAreRejected) {
    const auto row = sampleRow(1);
    // Each writer breaks one rule and the decoder's reason must match exactly. The writer sends
    // these calls without objecting, so every check here is the decoder's.
    const std::pair<std::function<void(StreamWriter&)>, const char*> broken[] = {
        {[&](StreamWriter& out) { out.row(row); },  // a row outside a table
         "un messaggio è fuori posto"},
        {[&](StreamWriter& out) {  // fewer rows than announced at the end
             out.tableBegin("A", 2, columns);
             out.row(row);
             out.tableEnd(2);
         },
         "il numero delle righe non corrisponde alle righe mandate"},
        {[&](StreamWriter& out) {  // a value of another kind than its column
             out.tableBegin("A", 1, {{"N", ColumnType::Integer}});
             const Value text = Value::text("uno");
             out.row({&text, 1});
         },
         "un valore non è del tipo della sua colonna"},
        {[&](StreamWriter& out) {  // a row with too few values
             out.tableBegin("A", 1, columns);
             // Two of the seven values, so the row message ends before its columns are filled.
             out.row(std::span<const Value>(row).first(2));
         },
         "un messaggio è più corto del suo contenuto"},
        {[&](StreamWriter& out) { out.tableScan(1, row); },  // a scan outside a table
         "un messaggio è fuori posto"},
        {[&](StreamWriter& out) {  // a scan of fewer columns than the table's
             out.tableBegin("A", 1, columns);
             out.tableScan(1, std::span<const Value>(row).first(2));
         },
         "un messaggio è fuori posto"},
        {[&](StreamWriter& out) {  // a first value of another kind than its column
             out.tableBegin("A", 1, {{"N", ColumnType::Integer}});
             const Value text = Value::text("uno");
             out.tableScan(1, {&text, 1});
         },
         "un valore non è del tipo della sua colonna"},
        {[&](StreamWriter& out) {  // a table inside a table
             out.tableBegin("A", 1, columns);
             out.tableBegin("B", 1, columns);
         },
         "un messaggio è fuori posto"},
    };
    for (std::size_t i = 0; i < std::size(broken); ++i) {
        EXPECT_EQ(rejection(bytesOf(broken[i].first)), broken[i].second) << "case " << i;
    }
    // Two whole streams back to back, so the second starts after the first has ended.
    EXPECT_EQ(rejection(bytesOf(writeSample) + bytesOf(writeSample)),
              "un messaggio segue la fine dei dati");
    // Hand-made bytes reach the checks on a message's announced length and on its type.
    EXPECT_EQ(rejection(std::string("\x03\xff\xff\xff\x7f", 5)),
              "un messaggio è più lungo di qualsiasi messaggio previsto");
    EXPECT_EQ(rejection(std::string("\x0a\x00\x00\x00\x00", 5)),
              "un messaggio è di un tipo sconosciuto");
}

// The bytes waiting in a pipe whose write end is still open.
std::size_t waitingBytes(int fd) {
    // On the non-blocking read end, read fails once the pipe is empty, which ends the loop. The
    // bytes are consumed, so each call counts only what arrived since the last one.
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes.size();
}

class WriterOnAPipe : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both ends are non-blocking, so looking into an empty pipe returns at once.
        ASSERT_EQ(::pipe2(fds_, O_NONBLOCK), 0);
        // Room for a whole buffer of the writer, which must not meet a full pipe.
        ASSERT_GE(::fcntl(fds_[1], F_SETPIPE_SZ, 1 << 18), 1 << 18);
    }
    void TearDown() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int fds_[2] = {-1, -1};
};

// Nothing may reach the receiver before the writer's flush interval (a tenth of a second, read
// on a clock of a few milliseconds' resolution) has passed since `start`. Under load the test
// may be stalled past the interval, and then an early send is right: the check holds either way.
void expectNothingSentEarly(int fd, std::chrono::steady_clock::time_point start, const char* why) {
    // 90 ms, a little below the interval, leaves room for the clock's coarse steps.
    const std::size_t waiting = waitingBytes(fd);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(waiting == 0 || elapsed >= std::chrono::milliseconds(90))
        << why << ": " << waiting << " bytes sent after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

// Until done() nothing may arrive early. After it the whole stream is waiting: as many bytes as
// bytesOf gets from the same calls.
TEST_F(WriterOnAPipe, AnAnswerReachesTheReceiverWhenItIsDone) {
    const auto start = std::chrono::steady_clock::now();
    StreamWriter out(fds_[1]);
    writeSample(out);
    expectNothingSentEarly(fds_[0], start, "the receiver was woken before the answer was whole");
    out.done();
    const auto whole = waitingBytes(fds_[0]);
    EXPECT_EQ(whole, bytesOf(writeSample).size());
}

// The first row is held back. Writing the second row after 120 ms, past the interval, lets the
// writer send.
TEST_F(WriterOnAPipe, RowsReadSlowlyAreSentAboutATenthOfASecondLater) {
    const auto start = std::chrono::steady_clock::now();
    StreamWriter out(fds_[1]);
    out.tableBegin("Camere_Prenotazione", 1000, columns);
    const auto row = sampleRow(1);
    out.row(row);
    expectNothingSentEarly(fds_[0], start, "a row was sent before the flush interval");
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    out.row(row);
    EXPECT_GT(waitingBytes(fds_[0]), 0u) << "a row held back after a tenth of a second";
}

// Rows are written until the first bytes arrive, at most 5000 of them. The first send must already
// hold at least 64 KiB, so rows are gathered until a full buffer goes out.
TEST_F(WriterOnAPipe, AFullBufferIsSentWithoutWaiting) {
    StreamWriter out(fds_[1]);
    out.tableBegin("Camere_Prenotazione", 1000, columns);
    const auto row = sampleRow(1);
    std::size_t sent = 0;
    for (int i = 0; i < 5000 && sent == 0; ++i) {
        out.row(row);
        sent = waitingBytes(fds_[0]);
    }
    EXPECT_GE(sent, 64u * 1024u);
}

}  // namespace
}  // namespace planora::db::access
