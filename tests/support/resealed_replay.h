// A forger's replay: a real run with `change` made to it and encoded anew
// as a whole file, so that its seal fits the changed bytes and only a proof
// can tell.
#pragma once

#include <functional>
#include <string>

#include "replay/replay_file.h"

inline std::string ResealedReplay(TReplay replay, const std::function<void(TReplay&)>& change) {
    change(replay);
    return EncodeReplay(replay);
}
