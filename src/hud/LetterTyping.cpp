// The marker's registration, so that scene data can name it.
#include "hud/LetterTyping.h"

#include "platform/core/Registry.h"

VT_COMPONENT(LetterTyping) {}
