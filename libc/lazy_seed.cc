// The seed of the C library's random numbers, given to the generator only
// when the first number is drawn.
//
// The interpreter seeds the generator at every start (srandom: a few
// hundred steps of it, 6,000 instructions, a sixtieth of an empty
// program's start), and most programs never call RANDOM. The link routes
// the interpreter's srandom and random here (-Wl,--wrap=srandom,
// --wrap=random): srandom keeps the seed, and random hands the last one
// kept to the real srandom just before it draws. srandom sets the whole
// state from the seed alone, so the numbers drawn are the same as if each
// seed had gone to the generator when it was given.
#include <pthread.h>

extern "C" {
void __real_srandom(unsigned int seed);
long __real_random(void);
void __wrap_srandom(unsigned int seed);
long __wrap_random(void);
}

namespace {

pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
bool pending = false;
unsigned int pending_seed = 0;

}  // namespace

void __wrap_srandom(unsigned int seed) {
  pthread_mutex_lock(&lock);
  pending_seed = seed;
  pending = true;
  pthread_mutex_unlock(&lock);
}

long __wrap_random(void) {
  pthread_mutex_lock(&lock);
  if (pending) {
    pending = false;
    __real_srandom(pending_seed);
  }
  pthread_mutex_unlock(&lock);
  return __real_random();
}
