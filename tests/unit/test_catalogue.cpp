// The conversation catalogue: who says what, in which order, and whether it
// fits the dialogue box.
#include "talk/talk.h"
#include "view/view.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>

namespace {

// Every conversation the day asks for, with its speakers in order as
// portrait numbers: 0 Charles, 2 the doctor, 3 Jane, 4 the nurse.
struct Shape {
    // The catalogue number passed to catalogue_lines; 7, 8 and 10 are left out of this table, and
    // the building test expects those numbers to come back empty.
    int number;
    // Portrait numbers separated by single spaces, compared as a whole string with what
    // speakers_of builds, so a missing, extra or reordered line fails the match.
    const char* speakers;
};
const Shape shapes[] = {
    {0, "4 0 4 0 0 4 4 0 4 0 0 4"},
    {1, "0 4 0 0 4 4 0 0 0 4 0 0 0 4 4 0 4 4 0 4"},
    {2, "0 4 4 0 4 0 0 4 4 0 4 0 4 0 4 4 4 4 0 0 4"},
    {3, "0 4 0 4"},
    {4, "2 2 0 2 0 0 2 2"},
    {5, "4 2 4 0 2 4 4 0 4 0 0 0 2"},
    {6, "4 4 0 4 4 4 4 0 4 4 0"},
    {9, "3 0 0 0 3 3 0 3 3 0 3 0 0 0 0 3 0 0"},
    {11, "0"},
    {12, "4 0 4 0 4 4 0"},
};

// Writes each line's speaker as an int, with one space between entries and none at either end, so
// nurse, Charles, nurse gives "4 0 4" and an empty conversation gives "".
std::string speakers_of(const Conversation& c) {
    std::ostringstream out;
    for (size_t i = 0; i < c.size(); ++i)
        out << (i ? " " : "") << static_cast<int>(c[i].speaker);
    return out.str();
}

// Accepts only the bytes from space to tilde. A byte above 127 fails whichever way plain char is
// signed, by being negative or by being above '~', so tabs, newlines and any non-ASCII text are
// all rejected.
bool printable_ascii(const std::string& s) {
    for (char ch : s)
        if (ch < ' ' || ch > '~')
            return false;
    return true;
}

TEST(Catalogue, EachConversationHasItsSpeakersInOrder) {
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.number);
        EXPECT_EQ(speakers_of(catalogue_lines(shape.number)), shape.speakers);
    }
}

TEST(Catalogue, EveryLineIsPlainTextThatFitsTheDialogueBox) {
    // Lines counted per speaker over every listed conversation; the four totals checked below add
    // up to 115.
    std::map<Person, int> lines_by;
    size_t longest = 0;
    for (const Shape& shape : shapes) {
        const Conversation c = catalogue_lines(shape.number);
        for (size_t i = 0; i < c.size(); ++i) {
            const std::string& text = c[i].text;
            SCOPED_TRACE("conversation " + std::to_string(shape.number) + " line " +
                         std::to_string(i) + ": \"" + text + "\"");
            ++lines_by[c[i].speaker];
            longest = std::max(longest, text.size());
            EXPECT_TRUE(printable_ascii(text));
            // Catches a line that is empty or all spaces; the two checks after it catch padding at
            // either end.
            EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << "blank line";
            EXPECT_NE(text.front(), ' ');
            EXPECT_NE(text.back(), ' ');
            // Wrapped with the same 78 and 14 that the lone-word test uses, no line may need more
            // than four rows.
            EXPECT_LE(wrap_rows(text, 78, 14).size(), 4u);
        }
    }
    EXPECT_EQ(lines_by[Person::Charles], 54);
    EXPECT_EQ(lines_by[Person::Nurse], 46);
    EXPECT_EQ(lines_by[Person::Doctor], 8);
    EXPECT_EQ(lines_by[Person::Jane], 7);
    // 56 is four times the 14 passed to wrap_rows.
    EXPECT_LE(longest, 56u); // four full rows
}

// A wrapped line ends on more than one word: no row holds a word left over from
// the row above ("it.", "me."). The lines the game is known by stand as they are,
// and each of them still needs its exception.
TEST(Catalogue, AWrappedLineLeavesNoWordAloneOnItsLastRow) {
    // Each exempt text maps to whether it was actually seen ending on a lone word. All start false
    // and the loop sets them, so the final check fails any exception that is no longer needed,
    // including a listed text that never occurs.
    std::map<std::string, bool> kept = {
        {"Hello Catherine.", false},
        {"That's nice, Charles.", false},
        {"I'll prescribe you some sedatives.", false},
        {"You hadn't been eating at all.", false},
        {"There's a good lad.", false},
        {"It happens to all of us eventually.", false},
        {"They'll make life easier. For both of us.", false},
        {"Bed, I suppose. Goodnight, Bess.", false},
        {"I'll get you some anti-depressants.", false},
    };
    for (const Shape& shape : shapes) {
        for (const CLine& line : catalogue_lines(shape.number)) {
            const std::vector<WrapRow> rows = wrap_rows(line.text, 78, 14);
            // Trailing spaces are trimmed first; for a row of nothing but spaces, find_last_not_of
            // gives npos, npos + 1 wraps to 0 and the whole row is erased.
            std::string last = rows.back().text;
            last.erase(last.find_last_not_of(' ') + 1);
            // A one-row line never counts as alone, however short it is.
            const bool alone = rows.size() > 1 && last.find(' ') == std::string::npos;
            const auto exception = kept.find(line.text);
            // A listed text records its result instead of failing; if it occurs more than once,
            // only the last occurrence's result is kept.
            if (exception != kept.end())
                exception->second = alone;
            else
                EXPECT_FALSE(alone) << "conversation " << shape.number << ": \"" << line.text
                                    << "\" ends on \"" << last << "\" alone";
        }
    }
    for (const auto& [text, ends_alone] : kept)
        EXPECT_TRUE(ends_alone) << "\"" << text << "\" needs no exception";
}

TEST(Catalogue, QuotedLinesAreSaidByTheRightPeople) {
    struct Quote {
        int number;
        size_t line;
        Person speaker;
        const char* text;
    };
    // Each entry is a conversation number, a zero-based line index, the expected speaker and the
    // exact text.
    const Quote quotes[] = {
        {0, 1, Person::Charles, "Please, call me Charles."},
        {1, 14, Person::Nurse, "You've been working your whole life."},
        {2, 14, Person::Nurse, "Ah you're always asking after the dog."},
        {3, 0, Person::Charles, "Hello Catherine."},
        {4, 6, Person::Doctor, "I'll prescribe you some sedatives."},
        {5, 2, Person::Nurse, "You hadn't been eating at all."},
        {6, 4, Person::Nurse, "It happens to all of us eventually."},
        {9, 4, Person::Jane, "I come by every Monday."},
        {12, 4, Person::Nurse, "I'll get you some anti-depressants."},
        // and the two the day's story turns on
        {5, 12, Person::Doctor, "There's a good lad."},
        {9, 17, Person::Charles, "I've never been happier."},
    };
    for (const Quote& q : quotes) {
        SCOPED_TRACE(q.text);
        const Conversation c = catalogue_lines(q.number);
        // Stops this quote before indexing past the end when the conversation is shorter than
        // expected.
        ASSERT_LT(q.line, c.size());
        EXPECT_EQ(c[q.line].speaker, q.speaker);
        EXPECT_EQ(c[q.line].text, q.text);
    }
}

TEST(Catalogue, HisSilencesAreThreeFullStops) {
    // In conversation 12 a line is "..." exactly when Charles says it; the check runs in both
    // directions.
    const Conversation depression = catalogue_lines(12);
    for (size_t i = 0; i < depression.size(); ++i) {
        SCOPED_TRACE(i);
        if (depression[i].speaker == Person::Charles)
            EXPECT_EQ(depression[i].text, "...");
        else
            EXPECT_NE(depression[i].text, "...");
    }
}

TEST(Catalogue, HeTellsJaneAboutTheHomeInTheWordsHeUsedOnHisFirstDay) {
    const Conversation first_chat = catalogue_lines(1);
    const Conversation second_chat = catalogue_lines(2);
    const Conversation closing = catalogue_lines(9);
    // The sizes are asserted first so that every index used below is in range.
    ASSERT_EQ(first_chat.size(), 20u);
    ASSERT_EQ(second_chat.size(), 21u);
    ASSERT_EQ(closing.size(), 18u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(first_chat[7 + k].speaker, Person::Charles);
        EXPECT_EQ(closing[13 + k].speaker, Person::Charles);
        EXPECT_EQ(closing[13 + k].text, first_chat[7 + k].text);
    }
    EXPECT_NE(first_chat[7].text, first_chat[8].text);
    // Before the trees, each time: how quiet it is.
    EXPECT_EQ(second_chat[5].text, first_chat[3].text);
    EXPECT_EQ(closing[11].text, first_chat[3].text);
}

// The first word of a line, in lower case, after any leading full stops; empty
// for a silence.
std::string opening_word(const std::string& text) {
    std::string word;
    // Leading full stops are skipped; for "..." find_first_not_of returns npos, the loop never
    // runs and the word stays empty.
    size_t i = text.find_first_not_of('.');
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        // Letters, apostrophes and hyphens make up the word, so "...Morning, love." stops at the
        // comma with "morning" and "Thirty-one years" gives "thirty-one"; the unsigned char casts
        // keep isalpha and tolower defined for every byte.
        if (!std::isalpha(static_cast<unsigned char>(ch)) && ch != '\'' && ch != '-')
            break;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return word;
}

TEST(Catalogue, OpeningWordsAreFoundAfterAPauseAndKeepTheirApostrophes) {
    const std::pair<const char*, const char*> cases[] = {
        {"Well, now you do.", "well"}, {"...Morning, love.", "morning"},   {"I'm happy.", "i'm"},
        {"I... I'm so sorry", "i"},    {"Thirty-one years", "thirty-one"}, {"...", ""},
    };
    for (const auto& [text, word] : cases)
        EXPECT_EQ(opening_word(text), word) << text;
}

// No conversation leans on one opening: within each, no two lines begin with
// the same word (the silences aside).
TEST(Catalogue, NoTwoLinesOfAConversationOpenWithTheSameWord) {
    for (const Shape& shape : shapes) {
        // Maps an opening word to the first line that used it; it is rebuilt for each
        // conversation, so two different conversations may share an opening.
        std::map<std::string, std::string> first_use;
        for (const CLine& line : catalogue_lines(shape.number)) {
            const std::string word = opening_word(line.text);
            if (word.empty())
                continue;
            // When the word is already taken, emplace leaves the map unchanged and returns the
            // existing entry, which names the earlier line in the failure.
            const auto [at, fresh] = first_use.emplace(word, line.text);
            EXPECT_TRUE(fresh) << "conversation " << shape.number << ": \"" << line.text
                               << "\" opens like \"" << at->second << "\"";
        }
    }
}

// A conversation's first line is said nowhere else, so that what the screen
// shows first tells which conversation has begun (the end-to-end runs read it so).
TEST(Catalogue, EachConversationOpensWithWordsNoOtherLineHas) {
    for (const Shape& opening : shapes) {
        const std::string first = catalogue_lines(opening.number).front().text;
        for (const Shape& shape : shapes) {
            const Conversation c = catalogue_lines(shape.number);
            // In the conversation that owns the opening, the search starts at its second line so
            // the opening is not compared with itself; its later lines are still checked.
            for (size_t i = shape.number == opening.number ? 1 : 0; i < c.size(); ++i)
                EXPECT_NE(c[i].text, first)
                    << "conversation " << opening.number << " opens with line " << i
                    << " of conversation " << shape.number;
        }
    }
}

TEST(Catalogue, BuildingSetsTheNumberAndRewindsTheCursorForAnyNumber) {
    const Conversation before = catalogue_lines(2);
    // Negative, skipped (7, 8, 10) and out-of-range numbers, then 2, the only one here with lines.
    for (int n : {-1, 7, 8, 10, 13, 100, 2}) {
        SCOPED_TRACE(n);
        Talk talk;
        // Nonzero values are set first so that the reset to the given number and to line zero is
        // visible.
        talk.curconversationnumber = 99;
        talk.curConversationLine = 5;
        const Conversation c = PopulateConversation(n, talk);
        EXPECT_EQ(talk.curconversationnumber, n);
        EXPECT_EQ(talk.curConversationLine, 0);
        if (n == 2) {
            // before was built outside the loop, so this compares two separate builds of
            // conversation 2 line by line.
            ASSERT_EQ(c.size(), before.size()); // the same number gives the same list
            for (size_t i = 0; i < c.size(); ++i) {
                EXPECT_EQ(c[i].speaker, before[i].speaker);
                EXPECT_EQ(c[i].text, before[i].text);
            }
        } else {
            EXPECT_TRUE(c.empty());
        }
    }
}

} // namespace
