#include "QuestionList.h"
#include "QuestionFile.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records the order in which questions are destroyed.
std::vector<std::string>* g_deleted = nullptr;

class TracedQuestion : public CQuestion {
public:
    explicit TracedQuestion(const std::string& text) : CQuestion(text, "", "", "", "", 0, "") {}
    ~TracedQuestion() override { g_deleted->emplace_back(GetText()); }
};

TEST(QuestionTest, ConstructorTakesIndexSixth) {
    CQuestion q("Q", "a", "b", "c", "d", 7, "x");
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
    list.Add(std::make_unique<CQuestion>("q", "", "", "", "", 0, ""));
    EXPECT_TRUE(list.HasUnsavedQuestions());
    list.MarkSaved();
    EXPECT_FALSE(list.HasUnsavedQuestions());
    list.Add(std::make_unique<CQuestion>("r", "", "", "", "", 0, ""));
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

TEST(QuestionListTest, AppendsInOrderAndClearsFirstFirst) {
    std::vector<std::string> deleted;
    g_deleted = &deleted;
    CQuestionList list;
    list.ClearQuestions(); // never had storage: nothing happens
    EXPECT_EQ(list.GetCount(), 0u);

    for (const char* t : {"one", "two", "three"})
        list.Add(std::make_unique<TracedQuestion>(t));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[0]->GetText(), "one");
    EXPECT_EQ(list[2]->GetText(), "three");

    list.ClearQuestions();
    EXPECT_EQ(deleted, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(list.IsEmpty());

    list.Add(std::make_unique<TracedQuestion>("again"));
    EXPECT_EQ(list[0]->GetText(), "again"); // index 0 after clearing
    list.ClearQuestions();
    g_deleted = nullptr;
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

    // The constructor refuses before it copies anything: two texts of 2 GiB each, in address
    // space that is never touched.
    constexpr std::size_t k2GiB = std::size_t{1} << 31;
    void* const space =
        mmap(nullptr, k2GiB, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(space, MAP_FAILED);
    const std::string_view huge(static_cast<const char*>(space), k2GiB);
    EXPECT_THROW(CQuestion(huge, huge, "", "", "", 0, ""), std::length_error);
    munmap(space, k2GiB);
}

// Questions read from a file live in the list's own storage, appended ones on the heap; clearing
// deletes both kinds, in list order, and the list works on as new.
TEST(QuestionListTest, ClearsReadAndAppendedQuestionsAlike) {
    std::vector<std::string> deleted;
    g_deleted = &deleted;
    CQuestionList list = ReadQuestionText("\"one\",a,b,c,d,1,x\n\"two\",e,f,g,h,2,y\n");
    list.Add(std::make_unique<TracedQuestion>("three"));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[1]->GetText(), "two");
    EXPECT_EQ(list[1]->GetChoice(3), "h");
    EXPECT_EQ(list[1]->m_nCorrect, 2);
    EXPECT_EQ(list[2]->GetText(), "three");

    list.ClearQuestions();
    EXPECT_EQ(deleted, std::vector<std::string>{"three"});
    EXPECT_TRUE(list.IsEmpty());

    list = ReadQuestionText("\"again\",a,b,c,d,0,x\n");
    list.Add(std::make_unique<TracedQuestion>("appended"));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0]->GetText(), "again");
    list.ClearQuestions();
    EXPECT_EQ(deleted, (std::vector<std::string>{"three", "appended"}));
    g_deleted = nullptr;
}

TEST(QuestionListTest, AssigningAListDeletesTheOldQuestionsAndEmptiesTheOther) {
    std::vector<std::string> deleted;
    g_deleted = &deleted;
    CQuestionList list;
    list.Add(std::make_unique<TracedQuestion>("old"));
    CQuestionList other = ReadQuestionText("\"new\",a,b,c,d,3,x\r\n");
    other.Add(std::make_unique<TracedQuestion>("kept"));

    list = std::move(other);
    EXPECT_EQ(deleted, std::vector<std::string>{"old"});
    EXPECT_TRUE(other.IsEmpty()); // NOLINT(bugprone-use-after-move): empty is what it promises
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0]->GetText(), "new");
    EXPECT_EQ(list[0]->GetComment(), "x");

    CQuestionList moved(std::move(list));
    EXPECT_TRUE(list.IsEmpty()); // NOLINT(bugprone-use-after-move)
    ASSERT_EQ(moved.GetCount(), 2u);
    EXPECT_EQ(moved[1]->GetText(), "kept");
    moved.ClearQuestions();
    EXPECT_EQ(deleted, (std::vector<std::string>{"old", "kept"}));
    g_deleted = nullptr;
}

} // namespace
