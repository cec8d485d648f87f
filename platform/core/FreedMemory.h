#pragma once

// Gives the heap's free pages back to the system once the app has been quiet for a moment after
// a burst of work (replies parsed, pictures decoded): the C library keeps them otherwise, so an
// app at rest would go on holding the peak of its last burst.
namespace core {

class FreedMemory {
  public:
    // The quiet time after the last call before the pages go back.
    static constexpr int kQuietMs = 2000;

    // Marks the end of some work; callable from any thread. Each call restarts the quiet time, so
    // a burst gives its pages back once, after its last piece, and an app at rest is never woken.
    static void releaseSoon();
    // How many times pages were given back (for tests).
    static int releases();
};

}  // namespace core
