#pragma once
// What keeps an instance's setup from being built, and what the instance cannot do because of
// it. The compile refuses such a setup; Program Device names the instance, Run refuses it,
// Save warns of it, and the field at fault is flagged.

#include <QList>
#include <QString>
#include <QStringList>

struct RURU_BUILD_FAULT {
    // The place the fault is in, in the order the checks run.
    enum FIELD {
        NODES,
        CLOCK,
        STORAGE_QUALIFIER_PORT,
        TRIGGER_IN,
        TRIGGER_OUT,
        FLOW,
        ADVANCED_TRIGGER,
        STORAGE_QUALIFIER_CONDITION,
        TRIGGER,  // none to run with
    };
    FIELD m_field = NODES;
    QString m_what;    // what is wrong: "the design lacks its sample clock "clk0""
    QString m_effect;  // what the instance cannot do: "it cannot sample any data"

    QString get_text() const { return m_what + QStringLiteral(", so ") + m_effect; }
    // The faults of one instance as one text, in order.
    static QString get_text(const QList<RURU_BUILD_FAULT>& faults)
    {
        QStringList texts;
        for (const RURU_BUILD_FAULT& fault : faults)
            texts.append(fault.get_text());
        return texts.join(QStringLiteral("; "));
    }
};
