#pragma once
// Reading a whole file that someone else may have put in place: only a regular file is read, it is
// opened without blocking (a pipe or a device in its place cannot hold the game up) and no more
// than a stated number of bytes is read, however large it is or grows while it is read.
#include <cstddef>
#include <string>

namespace engine {

enum class FileRead { Read, Missing, NotAFile, Refused };

// The whole text of `path` into `text`. Missing when there is no such file; NotAFile for a folder,
// a pipe or a device (nothing read); Refused when it cannot be opened or read or holds more than
// `maxBytes` bytes. `why` says what was wrong in a few words ("a folder", "larger than N bytes").
FileRead ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why);

// As ReadBoundedFile, with every failure (a missing file too) told in one message that names the
// file: "PATH: a pipe, not a regular file". For readers that only need to know that it failed.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);

}  // namespace engine
