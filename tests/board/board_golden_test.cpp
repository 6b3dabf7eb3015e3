// Whole board files of the test hotels, compared byte for byte with the expected files: built
// from the SQLite files and from their Access copies.

#include <gtest/gtest.h>

#include <memory>

#include "board/builder.h"
#include "tests/board/board_fixture.h"

namespace planora::boardtest {
namespace {

// Each test runs twice, once per DataFormat; the hotel folders are written once for the whole
// suite by TestHotelSuiteOf::SetUpTestSuite and shared read-only by every test.
class BoardGoldenTest : public TestHotelSuiteOf<::testing::TestWithParam<DataFormat>> {
  protected:
    // Hides the base folder(format) so that every helper uses the data folder of the current
    // parameter.
    static const std::filesystem::path& folder() { return TestHotelSuiteOf::folder(GetParam()); }

    board::BoardResult run(const board::BoardRequest& request,
                           const board::BoardOptions& options = {}) {
        // The fixed test clock pins "now" to 08/12/2026 09:30, so the board bytes don't depend on
        // when the test runs.
        return board::CreaTableau(request, options, {folder(), "", &testClock()});
    }

    void expectBoard(const std::string& golden, const board::BoardRequest& request,
                     const board::BoardOptions& options = {}) {
        const board::BoardResult result = run(request, options);
        EXPECT_EQ(result.file, folder() / "FD");
        // Only the SQLite run may rewrite the expected file, so the Access run is still compared
        // with it; both formats must produce identical bytes.
        if (GetParam() == DataFormat::Sqlite) {
            updateGoldenWhenAsked(golden, readBytes(result.file));
        }
        EXPECT_EQ(readBytes(result.file), goldenBytes(golden)) << "golden file " << golden;
    }

    // On 01/11/2026 hotel 1 has only history cards, so this date exercises the past-day path.
    static board::BoardRequest pastRequest() {
        board::BoardRequest request = dayRequest();
        request.referenceDate = "01/11/2026";
        return request;
    }
};

TEST_P(BoardGoldenTest, DayBoardShowsGuestsReservationsAndHistoryInTextOrder) {
    expectBoard("day", dayRequest());
}

// Rooms compare as text: "10" <= "101".."106" < "9", so this range holds the same rooms as "1" to
// "999".
TEST_P(BoardGoldenTest, RangeFromTenToNineIsTheSameTextRange) {
    board::BoardRequest request = dayRequest();
    request.firstRoom = "10";
    request.lastRoom = "9";
    expectBoard("day", request);
}

TEST_P(BoardGoldenTest, AmountsReplaceNotesWithAmountAndAgency) {
    board::BoardRequest request = dayRequest();
    request.addArrangement = 1;
    expectBoard("day_amounts", request);
}

// -1 must give the same board as 1.
TEST_P(BoardGoldenTest, AnyNonZeroSwitchMeansAmounts) {
    board::BoardRequest request = dayRequest();
    request.addArrangement = -1;
    expectBoard("day_amounts", request);
}

TEST_P(BoardGoldenTest, ArrivalsOfTheSelectionDate) {
    board::BoardRequest request = dayRequest();
    // The date is given without slashes; the arrivi option picks arrivals rather than departures.
    request.selectionDate = "08122026";
    expectBoard("arrivals", request, {.arrivi = true, .perDitta = false, .ditta = ""});
}

TEST_P(BoardGoldenTest, DeparturesUseTheRealDepartureOfHistoryCards) {
    board::BoardRequest request = dayRequest();
    request.selectionDate = "08/12/2026";
    expectBoard("departures", request, {.arrivi = false, .perDitta = false, .ditta = ""});
}

TEST_P(BoardGoldenTest, InvalidSelectionDateMeansDayMode) {
    board::BoardRequest request = dayRequest();
    // 31/02 is not a real date, so the run falls back to the plain day board.
    request.selectionDate = "31/02/2026";
    expectBoard("day", request, {.arrivi = false, .perDitta = false, .ditta = ""});
}

TEST_P(BoardGoldenTest, CompanyFilterKeepsMatchingHeadsAndTheirPartyMembers) {
    // The company text has padding and lower case.
    expectBoard("day_company", dayRequest(),
                {.arrivi = true, .perDitta = true, .ditta = "  acme "});
}

// With perDitta false, the board must equal the unfiltered day board.
TEST_P(BoardGoldenTest, CompanyTextIsIgnoredWithoutPerDitta) {
    expectBoard("day", dayRequest(), {.arrivi = true, .perDitta = false, .ditta = "acme"});
}

TEST_P(BoardGoldenTest, PastDayComesFromHistoryCards) {
    expectBoard("past", pastRequest());
}

TEST_P(BoardGoldenTest, PastDayAmountsAreFollowedByTheNotes) {
    board::BoardRequest request = pastRequest();
    request.addArrangement = 1;
    expectBoard("past_amounts", request);
}

TEST_P(BoardGoldenTest, ComposerCompanyFilterStartsWithoutALastRoom) {
    expectBoard("past_company", pastRequest(),
                {.arrivi = true, .perDitta = true, .ditta = "DELTA"});
}

// As text, "2" to "8" excludes every room of hotel 1: "10" and "101" sort before "2", and "9"
// sorts after "8".
TEST_P(BoardGoldenTest, RangeWithoutRoomsGivesAnEmptyBoard) {
    board::BoardRequest request = dayRequest();
    request.firstRoom = "2";
    request.lastRoom = "8";
    expectBoard("empty_range", request);
}

// No test hotel is numbered 5; the run still writes a board instead of throwing.
TEST_P(BoardGoldenTest, HotelNotFound) {
    board::BoardRequest request = dayRequest();
    request.hotel = 5;
    expectBoard("no_hotel", request);
}

TEST_P(BoardGoldenTest, LayoutNotFound) {
    board::BoardRequest request = dayRequest();
    request.tableau = 9;
    expectBoard("no_layout", request);
}

TEST_P(BoardGoldenTest, ApostrophesInRoomsAndCompanies) {
    board::BoardRequest request = dayRequest();
    request.hotel = 3;
    request.firstRoom = "1";
    request.lastRoom = "3";
    expectBoard("apostrophe", request, {.arrivi = true, .perDitta = true, .ditta = "L'AL"});
}

// 'b' (0x62) sorts after '9', so b9 falls outside "B0" to "B9" while B1, B3 and B4 stay inside.
TEST_P(BoardGoldenTest, CodesAndRoomsAreComparedByCharacterCodes) {
    board::BoardRequest request = dayRequest();
    request.hotel = 6;
    request.firstRoom = "B0";
    request.lastRoom = "B9";
    expectBoard("case", request);
}

TEST_P(BoardGoldenTest, TotalsAreReturnedAsWritten) {
    const board::Totals totals = run(dayRequest()).totals;
    EXPECT_EQ(totals.arrivi, 3);
    EXPECT_EQ(totals.presenze, 15);
    EXPECT_EQ(totals.camPresenti, 3);
    // The grand total is the sum of the four arrangement counts, here 18.
    EXPECT_EQ(totals.generale, totals.pn + totals.bb + totals.hb + totals.fb);
    EXPECT_EQ(totals.generale, 18);
}

// A second run must not add to the totals or output of the first: 18 and the "day" bytes again.
TEST_P(BoardGoldenTest, EveryRunStartsFromZero) {
    run(dayRequest());
    const board::BoardResult second = run(dayRequest());
    EXPECT_EQ(second.totals.generale, 18);
    EXPECT_EQ(readBytes(second.file), goldenBytes("day"));
}

// formatName turns each parameter into the instance's test name.
INSTANTIATE_TEST_SUITE_P(BothFormats, BoardGoldenTest,
                         ::testing::Values(DataFormat::Sqlite, DataFormat::Mdb), formatName);

}  // namespace
}  // namespace planora::boardtest
