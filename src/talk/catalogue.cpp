// The conversation catalogue.
#include "day/day.h"
#include "talk/talk.h"

Conversation PopulateConversation(int n) {
    curconversationnumber = n;
    curConversationLine = 0;
    return Conversation();
}
