#pragma once
// The player's sound switch (the M key): flips AudioOn in the saves, applies it to the running
// scene's sound settings at once and writes the save file, so the next start keeps it.
// Returns whether sounds are now on.
bool SwitchSounds();
// The same for the music and the ambience (the N key) and for the vibration (the V key).
bool SwitchMusic();
bool SwitchHaptics();
