#pragma once
// The resource estimate of the instance manager table: per instance the logic cells, memory
// bits and small, medium and large memory blocks of the device that its sample buffer needs,
// and the header labels with the setup-wide totals.

#include "dev_family.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

class ICE_RAM_USAGE_GUI;
class RURU_TX_MANAGER;

class RURU_RESOURCE_ESTIMATE {
public:
    // All the figures are made of, read in one pass: the device family, the host's RAM usage
    // model and each row's instance figures. Equal inputs give equal figures, so a table that
    // shows the figures of an equal input need not be written again (reading them is cheap;
    // the texts are not).
    struct INPUT {
        struct ROW {
            int instance;
            std::int64_t cells;
            std::int64_t bits;
            int depth;
            int ram_type;
            bool operator==(const ROW& o) const
            {
                return instance == o.instance && cells == o.cells && bits == o.bits && depth == o.depth
                       && ram_type == o.ram_type;
            }
        };

        DEV_FAMILY_ENUM family = DEV_FAMILY_ENUM(0);
        bool family_found = false;
        bool project_open = false;
        bool model_ok = false;
        std::int64_t used[3] = {0, 0, 0};
        std::int64_t total[3] = {0, 0, 0};
        QVector<ROW> rows;
        // The model the figures were read from; no part of the comparison. The estimate made
        // from the input asks it for the blocks of each buffer.
        std::shared_ptr<ICE_RAM_USAGE_GUI> model;

        bool operator==(const INPUT& o) const;
        bool operator!=(const INPUT& o) const { return !(*this == o); }
    };

    // Reads the inputs of the instances in table row order (one per top-level row).
    static INPUT read_input(RURU_TX_MANAGER* manager, const QVector<int>& instances);

    // Estimates the instances in table row order (one per top-level row).
    RURU_RESOURCE_ESTIMATE(RURU_TX_MANAGER* manager, const QVector<int>& instances);
    explicit RURU_RESOURCE_ESTIMATE(const INPUT& input);

    // "Instance", "Status", then the five totals.
    const QStringList& get_header_labels() const { return m_header_labels; }
    // Row r's text of usage column c (0 cells, 1 bits, 2 small, 3 medium, 4 large).
    QString get_text(int row, int column) const { return m_columns[column].value(row); }

    static constexpr int USAGE_COLUMNS = 5;

private:
    QStringList m_header_labels;
    QStringList m_columns[USAGE_COLUMNS];
};
