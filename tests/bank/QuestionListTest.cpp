#include "QuestionList.h"
#include "QuestionFields.h"
#include "QuestionFile.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(QuestionTest, AddTakesIndexSixth) {
    CQuestionList list;
    list.Add("Q", "a", "b", "c", "d", 7, "x");
    const CQuestion& q = *list[0];
    EXPECT_EQ(q.GetText(), "Q");
    EXPECT_EQ(q.GetChoice(0), "a");
    EXPECT_EQ(q.GetChoice(1), "b");
    EXPECT_EQ(q.GetChoice(2), "c");
    EXPECT_EQ(q.GetChoice(3), "d");
    EXPECT_EQ(q.m_nCorrect, 7); // outside 0..3 and kept
    EXPECT_EQ(q.GetComment(), "x");
}

// Questions added one by one are the user's unsaved work until the list is saved or emptied; a
// list moved takes that with it.
TEST(QuestionListTest, KnowsWhetherItHoldsUnsavedQuestions) {
    CQuestionList list;
    EXPECT_FALSE(list.HasUnsavedQuestions());
    list.Add("q", "", "", "", "", 0, "");
    EXPECT_TRUE(list.HasUnsavedQuestions());
    list.MarkSaved();
    EXPECT_FALSE(list.HasUnsavedQuestions());
    list.Add("r", "", "", "", "", 0, "");
    CQuestionList moved(std::move(list));
    EXPECT_TRUE(moved.HasUnsavedQuestions());
    EXPECT_FALSE(list.HasUnsavedQuestions()); // NOLINT(bugprone-use-after-move): left empty
    CQuestionList assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.HasUnsavedQuestions());
    EXPECT_FALSE(moved.HasUnsavedQuestions()); // NOLINT(bugprone-use-after-move)
    assigned.ClearQuestions();
    EXPECT_FALSE(assigned.HasUnsavedQuestions());
}

// The list is all there is to observe: its questions hold nothing to release, and clearing gives
// their storage back as a whole.
TEST(QuestionListTest, AppendsInOrderAndClearsEverything) {
    CQuestionList list;
    list.ClearQuestions(); // never had storage: nothing happens
    EXPECT_EQ(list.GetCount(), 0u);

    for (const char* t : {"one", "two", "three"})
        list.Add(t, "", "", "", "", 0, "");
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[0]->GetText(), "one");
    EXPECT_EQ(list[2]->GetText(), "three");
    EXPECT_EQ(FieldsOf(list), (std::vector<QuestionFields>{{"one", "", "", "", "", 0, ""},
                                                           {"two", "", "", "", "", 0, ""},
                                                           {"three", "", "", "", "", 0, ""}}));

    list.ClearQuestions();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.begin(), list.end());

    list.Add("again", "", "", "", "", 0, "");
    EXPECT_EQ(list[0]->GetText(), "again"); // index 0 after clearing
    list.ClearQuestions();
}

// An appended question holds copies of its texts, which stay where they are however many
// questions follow, short, empty or larger than any block.
TEST(QuestionListTest, AppendedQuestionsKeepTheirTextsAsTheListGrows) {
    std::string text = "first", comment(std::size_t{9} << 20, 'k');
    CQuestionList list;
    list.Add(text, "a", "", "c", "", 2, "x");
    const CQuestion* const first = list[0];
    const std::string_view firstText = first->GetText();
    text = "other";
    std::vector<QuestionFields> all = {{"first", "a", "", "c", "", 2, "x"}};
    for (int n = 0; n < 20'000; ++n) {
        const std::string t = std::to_string(n);
        const std::string& big = n == 5'000 ? comment : t;
        list.Add(t, "", t + t, "", "", n, n % 7 == 0 ? std::string_view() : big);
        all.emplace_back(t, "", t + t, "", "", n, n % 7 == 0 ? "" : big);
    }
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[0]->GetText().data(), firstText.data());
    EXPECT_EQ(FieldsOf(list), all);
}

// Sizes of the six texts: whether they fit, and if so where each ends.
TEST(QuestionTest, TextsTogetherStayBelow4GiB) {
    constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(CQuestion::EndsOf({1, 0, 2, 3, 0, 4}), (CQuestion::Ends{1, 1, 3, 6, 6, 10}));
    EXPECT_EQ(CQuestion::EndsOf({0, 0, 0, 0, 0, kMax}), (CQuestion::Ends{0, 0, 0, 0, 0, kMax}));
    EXPECT_EQ(CQuestion::EndsOf({kMax - 5, 1, 1, 1, 1, 1}).back(), kMax);
    EXPECT_THROW(CQuestion::EndsOf({kMax - 5, 1, 1, 1, 1, 2}), std::length_error);
    EXPECT_THROW(CQuestion::EndsOf({kMax + 1, 0, 0, 0, 0, 0}), std::length_error);
    EXPECT_THROW(CQuestion::EndsOf({0, 0, 0, 0, 0, std::numeric_limits<std::size_t>::max()}),
                 std::length_error);

    // Add refuses before it copies anything: two texts of 2 GiB each, in address
    // space that is never touched.
    constexpr std::size_t k2GiB = std::size_t{1} << 31;
    void* const space =
        mmap(nullptr, k2GiB, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(space, MAP_FAILED);
    const std::string_view huge(static_cast<const char*>(space), k2GiB);
    CQuestionList list;
    EXPECT_THROW(list.Add(huge, huge, "", "", "", 0, ""), std::length_error);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.HasUnsavedQuestions());
    munmap(space, k2GiB);
}

// Questions read from a file and appended ones live alike in the list's storage; clearing
// deletes both kinds, and the list works on as new.
TEST(QuestionListTest, ClearsReadAndAppendedQuestionsAlike) {
    CQuestionList list = ReadQuestionText("\"one\",a,b,c,d,1,x\n\"two\",e,f,g,h,2,y\n");
    list.Add("three", "", "", "", "", 0, "");
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[1]->GetText(), "two");
    EXPECT_EQ(list[1]->GetChoice(3), "h");
    EXPECT_EQ(list[1]->m_nCorrect, 2);
    EXPECT_EQ(list[2]->GetText(), "three");

    list.ClearQuestions();
    EXPECT_TRUE(list.IsEmpty());

    list = ReadQuestionText("\"again\",a,b,c,d,0,x\n");
    list.Add("appended", "", "", "", "", 0, "");
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0]->GetText(), "again");
    EXPECT_EQ(list[1]->GetText(), "appended");
    list.ClearQuestions();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(QuestionListTest, AssigningAListDeletesTheOldQuestionsAndEmptiesTheOther) {
    CQuestionList list;
    list.Add("old", "", "", "", "", 0, "");
    CQuestionList other = ReadQuestionText("\"new\",a,b,c,d,3,x\r\n");
    other.Add("kept", "", "", "", "", 0, "");

    list = std::move(other);
    EXPECT_TRUE(other.IsEmpty()); // NOLINT(bugprone-use-after-move): empty is what it promises
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0]->GetText(), "new");
    EXPECT_EQ(list[0]->GetComment(), "x");
    EXPECT_EQ(list[1]->GetText(), "kept");

    CQuestionList moved(std::move(list));
    EXPECT_TRUE(list.IsEmpty()); // NOLINT(bugprone-use-after-move)
    ASSERT_EQ(moved.GetCount(), 2u);
    EXPECT_EQ(moved[1]->GetText(), "kept");
    moved.ClearQuestions();
    EXPECT_TRUE(moved.IsEmpty());
}

// A file of `count` questions, each with its number and `tag` as its text.
std::string NumberedLines(std::size_t count, const std::string& tag) {
    std::string file;
    for (std::size_t n = 0; n < count; ++n)
        file += "\"" + tag + std::to_string(n) + "\",a,b,c,d,1,x\n";
    return file;
}

// Questions stand in chunks of a fixed number each: past the first chunks, read and appended
// ones are found by index and in order; also in a file long enough for its list's first chunk to
// be asked for in a huge page like the others.
TEST(QuestionListTest, FindsQuestionsBeyondTheFirstChunks) {
    const std::size_t count = 2 * CQuestionList::kChunk + 3;
    for (const std::size_t tagSize : {std::size_t{0}, CQuestionList::kLongFile / count}) {
        const std::string tag(tagSize, 't');
        const std::string file = NumberedLines(count, tag);
        ASSERT_EQ(file.size() >= CQuestionList::kLongFile, tagSize > 0);
        CQuestionList list = ReadQuestionText(file);
        list.Add("appended", "", "", "", "", 0, "");
        ASSERT_EQ(list.GetCount(), count + 1);
        for (const std::size_t n :
             {std::size_t{0}, CQuestionList::kChunk - 1, CQuestionList::kChunk, count - 1})
            EXPECT_EQ(list[n]->GetText(), tag + std::to_string(n)) << tagSize;
        EXPECT_EQ(list[count]->GetText(), "appended");
        std::size_t n = 0;
        for (const CQuestion* q : list)
            ASSERT_EQ(q, list[n++]);
        EXPECT_EQ(n, count + 1);
    }
}

// Reading into a list deletes its questions, appended ones included, and the new ones take their
// place, whether there are more of them or fewer.
TEST(QuestionListTest, ReadingIntoAListReplacesItsQuestions) {
    CQuestionList list;
    const std::size_t counts[] = {CQuestionList::kChunk + 5, 3, 2 * CQuestionList::kChunk + 1, 1};
    for (std::size_t round = 0; round < std::size(counts); ++round) {
        list.Add("unsaved", "", "", "", "", 0, "");
        const std::string file = NumberedLines(counts[round], std::to_string(round) + ":");
        ReadQuestionText(FileBytes(file.begin(), file.end()), list);
        EXPECT_FALSE(list.HasUnsavedQuestions());
        ASSERT_EQ(FieldsOf(list), FieldsOf(ReadQuestionText(file))) << round;
        list.Add("appended", "", "", "", "", 0, "");
        EXPECT_EQ(list[counts[round]]->GetText(), "appended");
    }
}

#if defined(MORVA_ADDRESS_SANITIZER)
// In this build a read past the end of a question's last text, into what its storage does not
// yet hold, fails: for a question read from a file and for an appended one.
TEST(QuestionListDeathTest, AReadPastTheLastTextFails) {
    const auto readPast = [](const CQuestionList& list) {
        const std::string_view comment = list[list.GetCount() - 1]->GetComment();
        return static_cast<int>(
            *(static_cast<const volatile char*>(comment.data()) + comment.size()));
    };
    const CQuestionList read = ReadQuestionText("\"q\",a,b,c,d,1,\"comment\"\r\n");
    ASSERT_EQ(read[0]->GetComment(), "comment");
    EXPECT_DEATH(readPast(read), "use-after-poison");
    CQuestionList added;
    added.Add("q", "a", "b", "c", "d", 1, "comment");
    EXPECT_DEATH(readPast(added), "use-after-poison");
}
#endif

} // namespace
