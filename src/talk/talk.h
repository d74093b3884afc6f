// Conversations: who speaks, one line, and the fixed catalogue.
#pragma once

#include <string>
#include <vector>

// The speaker; the value is also the column of the speaker's portrait cell.
enum Person : int {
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

// Sets `curconversationnumber` to n and `curConversationLine` to 0, and returns
// conversation n; a number without a conversation gives an empty list.
Conversation PopulateConversation(int n);
