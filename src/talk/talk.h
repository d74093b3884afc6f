// Conversations: who speaks, one line, the fixed catalogue and the
// conversation on show. Nothing here knows of the day or of the platform.
#pragma once

#include <string>
#include <vector>

// The speaker; the value is also the column of the speaker's portrait cell.
enum class Person : int {
    Charles = 0,
    Doctor = 2,
    Jane = 3,
    Nurse = 4,
};

// One line of a conversation.
struct CLine {
    Person speaker;
    std::string text; // printable ASCII, no line breaks

    CLine(Person who, std::string words) : speaker(who), text(std::move(words)) {}
};

using Conversation = std::vector<CLine>; // lines in the order they are shown

// The conversation on show and the cursor in it.
struct Talk {
    Conversation curConversation;  // replaced whole by each conversation built
    int curConversationLine = 0;   // index of the line shown
    int curconversationnumber = 0; // number of the conversation built last
};

// Sets `curconversationnumber` of `talk` to n and its `curConversationLine`
// to 0, and returns conversation n; a number without a conversation gives an
// empty list.
Conversation PopulateConversation(int n, Talk& talk);
// Conversation n as the catalogue holds it, touching nothing.
Conversation catalogue_lines(int n);
