#pragma once

namespace kiv::platform {

// Large buffers (a whole order file as read, written or parsed) are given back to the system as
// soon as they are freed. Without this the C library raises its threshold for handing memory back
// to the size of the largest buffer freed so far, and from then on every thread keeps such buffers
// in a heap of its own: a shop writing a 2.5 MB order file from many page threads grew by hundreds
// of megabytes that way. Called once, first thing, by every program that writes the store's files.
void returnLargeBuffersToTheSystem();

} // namespace kiv::platform
