#pragma once
// The resource estimate of the instance manager table: per instance the logic cells, memory
// bits and small, medium and large memory blocks of the device that its sample buffer needs,
// and the header labels with the setup-wide totals.

#include <QString>
#include <QStringList>
#include <QVector>

class RURU_TX_MANAGER;

class RURU_RESOURCE_ESTIMATE {
public:
    // Estimates the instances in table row order (one per top-level row).
    RURU_RESOURCE_ESTIMATE(RURU_TX_MANAGER* manager, const QVector<int>& instances);

    // "Instance", "Status", then the five totals.
    const QStringList& get_header_labels() const { return m_header_labels; }
    // Row r's text of usage column c (0 cells, 1 bits, 2 small, 3 medium, 4 large).
    QString get_text(int row, int column) const { return m_columns[column].value(row); }

    static constexpr int USAGE_COLUMNS = 5;

private:
    QStringList m_header_labels;
    QStringList m_columns[USAGE_COLUMNS];
};
