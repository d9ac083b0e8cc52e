/*
 * Random integers behind an interface; the standard implementation seeds its Mersenne Twister when
 * constructed.
 */
#pragma once
#include <random>

class IRandom {
public:
    virtual ~IRandom() = default;
    virtual void reseed() = 0;
    // Uniform in [low, high].
    virtual int bounded(int low, int high) = 0;
};

class StdRandom : public IRandom {
public:
    StdRandom() { reseed(); }
    void reseed() override;
    // A fresh distribution is built per call; low must not exceed high.
    int bounded(int low, int high) override { return std::uniform_int_distribution<int>(low, high)(m_engine); }

private:
    std::mt19937 m_engine;
};
