/*
 * Answers what is known about a device family from one constant table: whether a name exists,
 * which enum value it has and whether the family has a given trait. Both name lookups share one
 * case-insensitive search, so a name exists exactly when a row gives its value, while the trait
 * test goes by the enum.
 */
#include "dev_family.h"

#include <QString>

#include <iterator>

namespace {

struct FAMILY_ROW {
    const char* name;
    DEV_FAMILY_ENUM family;
    bool analyser;  // trait 23
};

constexpr FAMILY_ROW FAMILIES[] = {
    {"Alpha", DEV_FAMILY_ALPHA, true},     {"Beta", DEV_FAMILY_BETA, true},
    {"Gamma", DEV_FAMILY_GAMMA, true},     {"Delta", DEV_FAMILY_DELTA, true},
    {"Epsilon", DEV_FAMILY_EPSILON, true}, {"Zeta", DEV_FAMILY_ZETA, true},
    {"Eta", DEV_FAMILY_ETA, true},         {"Theta", DEV_FAMILY_THETA, true},
    {"Iota", DEV_FAMILY_IOTA, true},       {"Kappa", DEV_FAMILY_KAPPA, true},
    {"Lambda", DEV_FAMILY_LAMBDA, true},   {"Omicron", DEV_FAMILY_OMICRON, false},
};

const FAMILY_ROW* find_by_name(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const QString n = QString::fromUtf8(name);
    for (const FAMILY_ROW& row : FAMILIES) {
        if (n.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

}  // namespace

bool DEV_FAMILY_MANAGER::exists_family_enum_by_string(const char* name)
{
    return find_by_name(name) != nullptr;
}

bool DEV_FAMILY_MANAGER::test_trait_of(DEV_FAMILY_ENUM family, int trait)
{
    for (const FAMILY_ROW& row : FAMILIES) {
        // Only DEV_FAMILY_TRAIT_ANALYSER can come out true; for Omicron, whose flag is false,
        // every trait gives false, as for a family without a row.
        if (row.family == family)
            return trait == DEV_FAMILY_TRAIT_ANALYSER && row.analyser;
    }
    return false;
}

DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name)
{
    const FAMILY_ROW* row = find_by_name(name);
    return row != nullptr ? row->family : DEV_FAMILY_UNKNOWN;
}
