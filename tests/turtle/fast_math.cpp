// FastMath: every fast path gives its plain version's result bit for bit, and an estimate Move
// trusts is the truncation of the position Move stores.
#include "FastMath.h"
#include "TurtleBoard.h"
#include "UCTurtleK.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>

namespace {


// Doubles of every kind: any bit pattern (NaNs, infinities, subnormals), values of every
// magnitude, values beside whole numbers, and the borders of the near and the 64-bit range.
class AnyDouble {
public:
    explicit AnyDouble(std::uint64_t seed) : rng_(seed) {}
    double operator()()
    {
        static const double borders[] = {0.0, -0.0, 0x1p62, -0x1p62, std::nextafter(0x1p62, 0.0),
                                         std::nextafter(-0x1p62, 0.0), 0x1p63, -0x1p63,
                                         std::nextafter(-0x1p63, -kInf), std::nextafter(0x1p63, 0.0),
                                         kInf, -kInf, std::numeric_limits<double>::quiet_NaN()};
        const double sign = (rng_() & 1) ? -1.0 : 1.0;
        switch (rng_() % 4) {
        case 0:
            return std::bit_cast<double>(rng_());
        case 1:
            return sign * std::ldexp(Unit(), static_cast<int>(rng_() % 80) - 10);
        case 2:
            return std::nextafter(sign * static_cast<double>(rng_() % 2000), (rng_() & 1) ? kInf : -kInf);
        default:
            return borders[rng_() % std::size(borders)];
        }
    }
    double Unit() { return std::ldexp(static_cast<double>(rng_() >> 11), -53); }  // [0, 1)
    std::uint64_t Bits() { return rng_(); }

private:
    std::mt19937_64 rng_;
};

TEST(FastMath, FastAndPlainVersionsAgreeBitForBit)
{
#if !QUELMO_HAVE_FAST_MATH
    GTEST_SKIP() << "this processor has no fast paths";
#else
    AnyDouble any(20261215);
    for (int i = 0; i < 1000000; ++i) {
        const double v = any();
        std::int64_t fastOut = 0, plainOut = 0;
        ASSERT_EQ(fast_math::TruncateNear(v, fastOut), plain_math::TruncateNear(v, plainOut)) << std::hexfloat << v;
        ASSERT_EQ(fastOut, plainOut) << std::hexfloat << v;

        // Extended values whose rounding to double may overflow, underflow or tie.
        const long double wide = std::ldexp(static_cast<long double>(any.Bits()), static_cast<int>(any.Bits() % 2300) - 1150) *
                                 ((i & 1) ? -1 : 1);
        double fastStored, plainStored;
        fast_math::StoreDouble(fastStored, wide);
        plain_math::StoreDouble(plainStored, wide);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(fastStored), std::bit_cast<std::uint64_t>(plainStored))
            << std::hexfloat << wide;

        const double c = std::cos(any.Unit() * 7), d = any(), o = any();
        fastOut = plainOut = 0;
        ASSERT_EQ(fast_math::TruncateEstimate(c, d, o, fastOut), plain_math::TruncateEstimate(c, d, o, plainOut))
            << std::hexfloat << c << " " << d << " " << o;
        ASSERT_EQ(fastOut, plainOut) << std::hexfloat << c << " " << d << " " << o;
    }
#endif
}

// Move takes the end's pixel from the estimate in doubles whenever the estimate says it is
// certain; it must then be exactly the truncation of the long double result stored as double,
// and an estimate that is certain of a far pixel must belong to a far position.
TEST(FastMath, ACertainEstimateIsTheTruncatedStoredPosition)
{
    std::mt19937_64 rng(7);
    AnyDouble any(11);
    int certain = 0;
    constexpr int kRuns = 1000000;
    for (int i = 0; i < kRuns; ++i) {
        const double heading = (rng() & 1) ? static_cast<double>(rng() % 360) : any.Unit() * 360;
        const long double c = std::cos(static_cast<long double>(DegToRad(heading)));
        const double whole = static_cast<double>(static_cast<std::int64_t>(rng() % 2001) - 1000);
        double d, o;
        switch (rng() % 3) {
        case 0: d = whole; break;
        case 1: d = std::nextafter(whole, (rng() & 1) ? kInf : -kInf); break;
        default: d = std::ldexp(any.Unit() - 0.5, static_cast<int>(rng() % 70)); break;
        }
        o = (rng() & 1) ? static_cast<double>(rng() % 801) : std::ldexp(any.Unit() - 0.5, static_cast<int>(rng() % 66));
        double stored;
        plain_math::StoreDouble(stored, c * d + o);
        std::int64_t out;
        if (!engine_math::TruncateEstimate(static_cast<double>(c), d, o, out))
            continue;
        ++certain;
        if (AnyFar(FarBit(out)))
            ASSERT_FALSE(IsNear(stored)) << std::hexfloat << heading << " " << d << " " << o;
        else
            ASSERT_EQ(out, static_cast<std::int64_t>(stored)) << std::hexfloat << heading << " " << d << " " << o;
    }
    EXPECT_GT(certain, kRuns / 2);  // the estimate is the usual path, not a rare one
}

}  // namespace
