// Owning wrappers of GMP and MPFR numbers, for the engine's own sources; the
// public headers do not include this one.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>

#include "Uint128.h"

namespace floatformats::detail {

// n = value.
inline void SetUint128(mpz_ptr n, const TUint128& value) {
    const std::uint64_t words[2] = {value.low, value.high};  // least significant first
    mpz_import(n, 2, -1, sizeof words[0], 0, 0, words);
}

class MpfrValue {
public:
    explicit MpfrValue(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~MpfrValue() { mpfr_clear(value_); }
    MpfrValue(const MpfrValue&) = delete;
    MpfrValue& operator=(const MpfrValue&) = delete;
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

class MpzValue {
public:
    MpzValue() { mpz_init(value_); }
    ~MpzValue() { mpz_clear(value_); }
    MpzValue(const MpzValue&) = delete;
    MpzValue& operator=(const MpzValue&) = delete;
    mpz_ptr get() { return value_; }

private:
    mpz_t value_;
};

class MpqValue {
public:
    MpqValue() { mpq_init(value_); }
    ~MpqValue() { mpq_clear(value_); }
    MpqValue(const MpqValue&) = delete;
    MpqValue& operator=(const MpqValue&) = delete;
    mpq_ptr get() { return value_; }

private:
    mpq_t value_;
};

}  // namespace floatformats::detail
