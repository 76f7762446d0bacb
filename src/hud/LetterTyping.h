// A marker that scenes put on texts that type out; it has no behaviour of its own.
#pragma once

#include "platform/core/Object.h"

class LetterTyping : public vt::Component {};
