#pragma once
// Host device families and their traits.

enum DEV_FAMILY_ENUM {
    DEV_FAMILY_UNKNOWN = -1,
    DEV_FAMILY_ALPHA = 6,
    DEV_FAMILY_BETA = 10,
    DEV_FAMILY_GAMMA = 15,
    DEV_FAMILY_DELTA = 27,
    DEV_FAMILY_EPSILON = 29,
    DEV_FAMILY_ZETA = 38,
    DEV_FAMILY_ETA = 41,
    DEV_FAMILY_THETA = 42,
    DEV_FAMILY_IOTA = 45,
    DEV_FAMILY_KAPPA = 46,
    DEV_FAMILY_LAMBDA = 51,
    DEV_FAMILY_OMICRON = 60,
};

// Trait of the families that support the logic analyser.
constexpr int DEV_FAMILY_TRAIT_ANALYSER = 23;

// Family names match without regard to case.
class DEV_FAMILY_MANAGER {
public:
    static bool exists_family_enum_by_string(const char* name);
    static bool test_trait_of(DEV_FAMILY_ENUM family, int trait);
};

// The family of a name; DEV_FAMILY_UNKNOWN for an unknown name.
DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name);
