/*
 * Rebuilds the whole list for each depth index, pairing a segment count with the samples left for
 * each segment.
 */
#include "ruru_segment_combo_box.h"

#include "ruru_assert.h"

namespace {
// Reported as the form's: the combo box is one of its controls.
const char* const SOURCE = "rid/evur/ruru_config_widget";
}  // namespace

RURU_SEGMENT_COMBO_BOX::RURU_SEGMENT_COMBO_BOX(QWidget* parent) : QComboBox(parent) {}

RURU_SEGMENT_COMBO_BOX::~RURU_SEGMENT_COMBO_BOX() = default;

void RURU_SEGMENT_COMBO_BOX::sample_depth_changed(int index)
{
    clear();
    if (index <= 0) {
        addItem(QStringLiteral("0 segments"));
        setEnabled(false);
        return;
    }
    if (index > 12)
        RURU_REPORT("index <= 12", SOURCE);
    // Enabling again is the form's, when it refreshes its controls.
    const long long depth = 32LL << index;
    // Index 1 gives a depth of 64, so n runs from 2 to 64 and the entries from 2 segments of 32
    // samples to 64 segments of 1.
    for (long long n = 2; n <= depth; n *= 2) {
        const long long s = depth / n;
        const bool n_k = n >= 1024;
        // Sizes from 1024 are shown in K: index 12 gives 131072 samples, and its first entry reads
        // "2  64 K sample segments".
        const bool s_k = s >= 1024;
        const QString format = n_k ? (s_k ? QStringLiteral("%1 K  %2 K sample segments")
                                          : QStringLiteral("%1 K  %2 sample segments"))
                                   : (s_k ? QStringLiteral("%1  %2 K sample segments")
                                          : QStringLiteral("%1  %2 sample segments"));
        addItem(format.arg(n_k ? n / 1024 : n).arg(s_k ? s / 1024 : s));
    }
}
