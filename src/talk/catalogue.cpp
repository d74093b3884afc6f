// Everything anyone says in the game. One row per line, in the order the
// lines are shown; the number says which conversation the line belongs to.
//
// Every text is plain printable ASCII and fits the dialogue box: four rows of
// fourteen characters once wrapped, the last row holding more than one word
// (a few lines the game is known by aside). Charles's silences are "...".
#include "talk/talk.h"

namespace {

constexpr Person Charles = Person::Charles;
constexpr Person Doctor = Person::Doctor;
constexpr Person Jane = Person::Jane;
constexpr Person Nurse = Person::Nurse;

struct CatalogueLine {
    int conversation;
    Person speaker;
    const char* text;
};

// What he says of the home, every time: that it is quiet, and what the trees
// sound like to him. He tells the nurse on his first days and his daughter at
// the end, word for word.
constexpr const char* QUIET_HERE = "It's very quiet here.";
constexpr const char* TREES_IN_THE_MORNING = "Of a morning, you can hear the trees.";
constexpr const char* TREES_BY_THE_WINDOW = "Rustling, just by my window.";

const CatalogueLine catalogue[] = {
    // 0: the day he arrives. The nurse is kind and already tired; he is proud
    // of managing on his own.
    {0, Nurse, "Mr Palmer? Sorry to keep you waiting."},
    {0, Charles, "Please, call me Charles."},
    {0, Nurse, "Welcome to Birchwood House. My name's Moira."},
    {0, Charles, "Moira. What a lovely name."},
    {0, Charles, "Not one you hear much these days."},
    {0, Nurse, "Nicest thing anyone's said to me all day."},
    {0, Nurse, "First week's the hardest, they say."},
    {0, Charles, "I'll manage. I always have."},
    {0, Nurse, "If you need anything, there's a bell by your bed."},
    {0, Charles, "That's kind of you, Moira."},
    {0, Charles, "You'll not hear that bell from me."},
    {0, Nurse, "Ring it all the same. Tea's at four."},

    // 1: a first chat with the nurse. The trees, and the bus he drove for
    // thirty-one years without an accident.
    {1, Charles, "Hello, Moira."},
    {1, Nurse, "Morning, Charles. Settling in all right?"},
    {1, Charles, "Food's plain, but I'll get used to it."},
    {1, Charles, QUIET_HERE},
    {1, Nurse, "Is it? I'm glad somebody thinks so."},
    {1, Nurse, "The bells never stop on my corridor."},
    {1, Charles, "Suits me, the quiet does."},
    {1, Charles, TREES_IN_THE_MORNING},
    {1, Charles, TREES_BY_THE_WINDOW},
    {1, Nurse, "That must make a change from the city."},
    {1, Charles, "Thirty-one years I drove a bus there."},
    {1, Charles, "Number 12, nights mostly."},
    {1, Charles, "Not one accident in all that time."},
    {1, Nurse, "Then you've earned your rest, Charles."},
    {1, Nurse, "You've been working your whole life."},
    {1, Charles, "I suppose so. Never had time to sit back and think."},
    {1, Nurse, "Now you can. Wish I could."},
    {1, Nurse, "I'm on nights again. Ring if you need me."},
    {1, Charles, "Mind they don't work you too hard."},
    {1, Nurse, "Bit late for that. Bye for now, Charles."},

    // 2: a second chat. He has her name wrong, talks of Catherine as if she were
    // still about, tells her about the trees again and asks after her dog.
    {2, Charles, "Hello, Moira. Lovely day."},
    {2, Nurse, "Maggie, love. It's Maggie."},
    {2, Nurse, "Got your ladies mixed up again, eh?"},
    {2, Charles, "My age. Catherine says I'd forget my own head."},
    {2, Nurse, "I'm only teasing. How are things?"},
    {2, Charles, QUIET_HERE},
    {2, Charles, "Of a morning, you hear the trees rustle by my window."},
    {2, Nurse, "Mm. That sounds lovely."},
    {2, Nurse, "Had Sunday off, first in weeks. We went to the park."},
    {2, Charles, "Take a picnic, did you?"},
    {2, Nurse, "Egg and cress. The kids ate the lot."},
    {2, Charles, "Did it stay dry for you?"},
    {2, Nurse, "Sunny all day, for once."},
    {2, Charles, "And the dog? Did you take the dog?"},
    {2, Nurse, "Ah you're always asking after the dog."},
    {2, Nurse, "Course we did. Threw his ball for hours."},
    {2, Nurse, "Twice he went in the pond after it."},
    {2, Nurse, "Snored the whole evening. So did I."},
    {2, Charles, "Good. A dog wants a run."},
    {2, Charles, "I had a dog once. Bess. Years ago now."},
    {2, Nurse, "Tell me about her next time."},

    // 3: a third chat. She lets the name go.
    {3, Charles, "Hello Catherine."},
    {3, Nurse, "...Morning, love. How are you today?"},
    {3, Charles, "I'm happy."},
    {3, Nurse, "That's nice, Charles."},

    // 4: after he falls asleep where he stands, a man who drove a bus through
    // the night for thirty-one years.
    {4, Doctor, "Ah, you're awake. Good."},
    {4, Doctor, "Martha found you asleep in the hallway."},
    {4, Charles, "Sorry... I was so tired."},
    {4, Doctor, "Do be careful. At your age, hips break."},
    {4, Charles, "I was off somewhere. Can't think where now."},
    {4, Charles, "All those nights at the wheel... never nodded off."},
    {4, Doctor, "I'll prescribe you some sedatives."},
    {4, Doctor, "One at bedtime. You'll sleep right through."},

    // 5: after he collapses from hunger.
    {5, Nurse, "Charles? Oh, you gave us a fright, love."},
    {5, Doctor, "Lie still. You collapsed. You're down to seven stone."},
    {5, Nurse, "You hadn't been eating at all."},
    {5, Charles, "Sorry... I was never hungry."},
    {5, Doctor, "Hungry or not, you need feeding up."},
    {5, Nurse, "I rang the doctor at home. I was that worried."},
    {5, Nurse, "Doctor's decided on a feeding tube."},
    {5, Charles, "A tube...?"},
    {5, Nurse, "Just till you're up and about. I'll sit with you."},
    {5, Charles, "I'd hate to be a nuisance..."},
    {5, Charles, "If you think it's best..."},
    {5, Charles, "Now don't you worry, love."},
    {5, Doctor, "There's a good lad."},

    // 6: after his accident.
    {6, Nurse, "Oh, Charles."},
    {6, Nurse, "Had a little accident, have we, love?"},
    {6, Charles, "I... I'm sorry. Not once, in all my years..."},
    {6, Nurse, "There, there. No harm done."},
    {6, Nurse, "It happens to all of us eventually."},
    {6, Nurse, "I'll get you some pads."},
    {6, Nurse, "Then you won't need the bell."},
    {6, Charles, "Pads...?"},
    {6, Nurse, "Half the floor wears them. No shame in it."},
    {6, Nurse, "They'll make life easier. For both of us."},
    {6, Charles, "Yes... if you say so."},

    // 9: Jane comes, at the end. Catherine's tulips, the dog, and the trees once
    // more.
    {9, Jane, "Hi, Dad. Sorry I'm late. Roadworks on the M6."},
    {9, Charles, "Jane..."},
    {9, Charles, "Where've you been, love?"},
    {9, Charles, "Weeks I've been lying here. Weeks."},
    {9, Jane, "I come by every Monday."},
    {9, Jane, "Tea and flowers. You tell me about the trees."},
    {9, Charles, "Do I...?"},
    {9, Jane, "Look what I've brought today."},
    {9, Jane, "Tulips, like Mum grew by the gate."},
    {9, Charles, "Catherine's tulips. Thank you, love."},
    {9, Jane, "How are you, Dad? Honestly?"},
    {9, Charles, QUIET_HERE},
    {9, Charles, "Bess would like it here."},
    {9, Charles, TREES_IN_THE_MORNING},
    {9, Charles, TREES_BY_THE_WINDOW},
    {9, Jane, "You're happy, then? I worry, you know."},
    {9, Charles, "Everything I could want..."},
    {9, Charles, "I've never been happier."},

    // 11: the first night. Bess was his dog, long ago.
    {11, Charles, "Bed, I suppose. Goodnight, Bess."},

    // 12: when nobody has talked to him for too long. He used to ask after her dog.
    // She says she will look in more often.
    {12, Nurse, "Charles, love, is everything all right?"},
    {12, Charles, "..."},
    {12, Nurse, "You've gone so quiet. You don't even ask after the dog."},
    {12, Charles, "..."},
    {12, Nurse, "I'll get you some anti-depressants."},
    {12, Nurse, "They might help. I'll pop in more often."},
    {12, Charles, "..."},
};

} // namespace

Conversation catalogue_lines(int n) {
    Conversation lines;
    for (const CatalogueLine& line : catalogue)
        if (line.conversation == n)
            lines.emplace_back(line.speaker, line.text);
    return lines;
}

Conversation PopulateConversation(int n, Talk& talk) {
    talk.curconversationnumber = n;
    talk.curConversationLine = 0;
    return catalogue_lines(n);
}
