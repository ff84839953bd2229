#pragma once
// The storage qualifier types by host code (6, the invalid type, has none): the texts the
// manager's set_storage_qualifier_type takes and get_storage_qualifier_type gives.

constexpr const char* RURU_SQ_TYPE_STR[] = {
    "Continuous", "Conditional", "Start/Stop", "Transitional", "State-based", "Input port",
};
constexpr int RURU_SQ_TYPE_COUNT = int(sizeof RURU_SQ_TYPE_STR / sizeof RURU_SQ_TYPE_STR[0]);
