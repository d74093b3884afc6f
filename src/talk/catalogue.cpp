// Everything anyone says in the game. One row per line, in the order the
// lines are shown; the number says which conversation the line belongs to.
//
// Every text is plain printable ASCII and fits the dialogue box: four rows of
// fourteen characters once wrapped. Charles's silences are "...".
#include "day/day.h"
#include "talk/talk.h"

namespace {

struct CatalogueLine {
    int conversation;
    Person speaker;
    const char* text;
};

// What the trees sound like to him. He says it to the nurse on his first days
// and again, word for word, to his daughter at the end.
constexpr const char* TREES_IN_THE_MORNING = "Of a morning, I can hear the trees.";
constexpr const char* TREES_BY_THE_WINDOW = "They rustle, just by my window.";

const CatalogueLine catalogue[] = {
    // 0: the day he arrives.
    {0, Nurse, "Good morning, Mr Palmer."},
    {0, Charles, "Please, call me Charles."},
    {0, Nurse, "Welcome to Birchwood House. I'm Moira."},
    {0, Charles, "Moira. What a lovely name."},
    {0, Charles, "You don't hear it much any more."},
    {0, Nurse, "Oh, that's sweet of you."},
    {0, Nurse, "You'll soon settle in here, you'll see."},
    {0, Charles, "I'm sure I will."},
    {0, Nurse, "And if you need anything at all, just ask."},
    {0, Charles, "Thank you, Moira."},
    {0, Charles, "You're very kind."},
    {0, Nurse, "Have a good day, Charles."},

    // 1: a first chat with the nurse.
    {1, Charles, "Hello, Moira."},
    {1, Nurse, "Hello Charles. How are you settling in?"},
    {1, Charles, "Oh, well enough."},
    {1, Charles, "It's very quiet here."},
    {1, Nurse, "Is it? I hope that's a good thing."},
    {1, Nurse, "Some people find it too quiet."},
    {1, Charles, "No, I like it."},
    {1, Charles, TREES_IN_THE_MORNING},
    {1, Charles, TREES_BY_THE_WINDOW},
    {1, Nurse, "That must make a change from the city."},
    {1, Charles, "It does."},
    {1, Charles, "Forty years I lived on the main road."},
    {1, Charles, "Buses all night long."},
    {1, Nurse, "Well, you've earned some peace."},
    {1, Nurse, "You've been working your whole life."},
    {1, Charles, "I suppose so. Never had time to sit back and think."},
    {1, Nurse, "Well, now you do."},
    {1, Nurse, "If you need anything, you know where I am."},
    {1, Charles, "Thank you. Have a nice day."},
    {1, Nurse, "You too, Charles."},

    // 2: a second chat with the nurse.
    {2, Charles, "Good morning, Moira."},
    {2, Nurse, "It's Maggie, Charles."},
    {2, Nurse, "You've got all your ladies mixed up again!"},
    {2, Charles, "Sorry. It's my age, I'm afraid."},
    {2, Nurse, "Oh, I'm only teasing. How are you keeping?"},
    {2, Charles, "It's very quiet here."},
    {2, Charles, "Of a morning, I can hear the trees rustle by my window."},
    {2, Nurse, "That sounds lovely."},
    {2, Nurse, "Last week the family and I walked in the park."},
    {2, Charles, "Did you take a picnic?"},
    {2, Nurse, "We did. Sandwiches on the grass."},
    {2, Charles, "And was the weather kind to you?"},
    {2, Nurse, "Sunny all day, for once."},
    {2, Charles, "And the dog? Did you take the dog?"},
    {2, Nurse, "Ah you're always asking after the dog."},
    {2, Nurse, "Yes, he came too."},
    {2, Nurse, "The kids threw a ball for him all afternoon."},
    {2, Nurse, "He was worn out by the time we got home."},
    {2, Charles, "Good. That's good."},
    {2, Charles, "I had a dog once. A long time ago."},
    {2, Nurse, "You'll have to tell me about him, Charles."},

    // 3: a third chat with the nurse.
    {3, Charles, "Hello Catherine."},
    {3, Nurse, "Hello Charles. How are you today?"},
    {3, Charles, "I'm happy."},
    {3, Nurse, "That's nice, Charles."},

    // 4: after he falls asleep where he stands.
    {4, Doctor, "Ah, you're awake."},
    {4, Doctor, "Martha found you asleep in the hallway."},
    {4, Charles, "I'm sorry... I was so tired."},
    {4, Doctor, "You must be more careful, Charles."},
    {4, Charles, "I'm sorry."},
    {4, Charles, "I don't know what came over me..."},
    {4, Doctor, "I'll prescribe you some sedatives."},
    {4, Doctor, "They'll help you rest at night."},

    // 5: after he collapses from hunger.
    {5, Nurse, "Charles? Oh, thank goodness."},
    {5, Doctor, "You collapsed, Charles. You've been very ill."},
    {5, Nurse, "You hadn't been eating at all."},
    {5, Charles, "I'm sorry... I wasn't hungry."},
    {5, Doctor, "You need to eat, even when you don't feel like it."},
    {5, Nurse, "I was so worried. I had to call the doctor."},
    {5, Nurse, "He's decided to fit a feeding tube."},
    {5, Charles, "A tube...?"},
    {5, Nurse, "Just until you're stronger. It won't hurt."},
    {5, Charles, "I'm sorry..."},
    {5, Charles, "If you think it's best..."},
    {5, Charles, "I don't want you to worry."},
    {5, Doctor, "There's a good lad."},

    // 6: after his accident.
    {6, Nurse, "Oh, Charles."},
    {6, Nurse, "Have you had a little accident?"},
    {6, Charles, "I... I'm so sorry... I didn't..."},
    {6, Nurse, "Don't you worry, love."},
    {6, Nurse, "It happens to all of us eventually."},
    {6, Nurse, "I'll get you some diapers."},
    {6, Nurse, "Then you won't have to worry about accidents."},
    {6, Charles, "Diapers...?"},
    {6, Nurse, "There's nothing to be ashamed of."},
    {6, Nurse, "They'll make life easier for you."},
    {6, Charles, "Yes... all right."},

    // 9: Jane comes, at the end.
    {9, Jane, "Hi, dad."},
    {9, Charles, "Jane..."},
    {9, Charles, "Where have you been?"},
    {9, Charles, "You've left me here all alone for so long..."},
    {9, Jane, "I come by every Monday."},
    {9, Jane, "I brought you flowers last time, remember?"},
    {9, Charles, "Did you...?"},
    {9, Jane, "I've brought you fresh ones. Look."},
    {9, Jane, "Tulips. You always liked tulips."},
    {9, Charles, "Thank you, love. They're lovely."},
    {9, Jane, "How are you feeling, dad?"},
    {9, Charles, "It's a nice home, this."},
    {9, Charles, "Very quiet."},
    {9, Charles, TREES_IN_THE_MORNING},
    {9, Charles, TREES_BY_THE_WINDOW},
    {9, Jane, "I'm glad you're happy, dad."},
    {9, Charles, "I have everything I could want..."},
    {9, Charles, "I've never been happier."},

    // 11: the first night.
    {11, Charles, "Well... I suppose it's time for bed."},

    // 12: when nobody has talked to him for too long.
    {12, Nurse, "Charles, is everything all right?"},
    {12, Charles, "..."},
    {12, Nurse, "You've seemed so sad lately."},
    {12, Charles, "..."},
    {12, Nurse, "I'll get you some anti-depressants."},
    {12, Nurse, "They might help you feel a bit better."},
    {12, Charles, "..."},
};

} // namespace

Conversation PopulateConversation(int n) {
    curconversationnumber = n;
    curConversationLine = 0;
    Conversation lines;
    for (const CatalogueLine& line : catalogue)
        if (line.conversation == n)
            lines.emplace_back(line.speaker, line.text);
    return lines;
}
