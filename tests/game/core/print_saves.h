#pragma once
// Test failure messages show a save record member by member.
#include <ostream>

#include "game/core/player_saves_data.h"

struct SavesPrinter {
  const PlayerSavesData& data;
  std::ostream& os;
  template <class C, class M>
  SavesPrinter& Field(const char* name, M C::*member) {
    os << name << "=" << data.*member << " ";
    return *this;
  }
};

inline void PrintTo(const PlayerSavesData& data, std::ostream* os) {
  SavesPrinter printer{data, *os};
  PlayerSavesData::Fields(printer);
}
