#include "QuestionList.h"

#include <gtest/gtest.h>

#include <string>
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

} // namespace
