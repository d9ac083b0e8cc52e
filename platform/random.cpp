/*
 * Reseeding mixes one random-device value with the steady clock's tick count.
 */
#include "random.h"

#include <chrono>

void StdRandom::reseed()
{
    std::random_device rd;
    m_engine.seed(rd() ^ unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
}
