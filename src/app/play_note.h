#pragma once
// The test note played through the interface: Note On, its length, Note Off.
#include "midi/mpu_port.h"
#include "sound/audition.h"

// False when the interface stopped taking bytes; the Note Off is tried even
// then, so that no note is left hanging.
bool PlayTestNote(MpuPort& port, const AuditionMessages& note);
