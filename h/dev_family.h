#pragma once
// Host device families and their traits.

enum DEV_FAMILY_ENUM {
    DEV_FAMILY_UNKNOWN = -1,
};

// Trait of the families that support the logic analyser.
constexpr int DEV_FAMILY_TRAIT_ANALYSER = 23;

class DEV_FAMILY_MANAGER {
public:
    static bool exists_family_enum_by_string(const char* name);
    static bool test_trait_of(DEV_FAMILY_ENUM family, int trait);
};

// The family of a name; DEV_FAMILY_UNKNOWN for an unknown name.
DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name);
