// The form core's position record, which the record area replays too: where
// the edit behind it was made, then where the next one was (each a point).
#pragma once

namespace form_position_record {
constexpr int kBefore = 4, kAfter = 12;
constexpr int kSize = 20;
} // namespace form_position_record
