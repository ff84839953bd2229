#pragma once
// Logic objects of the advanced-trigger diagrams.

#include <QPoint>
#include <QString>

class RURU_OBJECT {
public:
    enum RURU_OBJECT_TYPE {
        RURU_INCREMENTAL_CONDITION = 1,  // condition for incrementally routed nodes
        RURU_RESULT = 2,                 // "Advanced Trigger Level Result"
        RURU_COUNTER_OPERATOR = 13,      // "Counter Operator"
    };

    static QPoint ORIGIN_POINT;
};

// Returned by the objects' text getters when nothing is set.
extern QString ruru_global_qstring1;
extern QString ruru_global_qstring2;
extern QString ruru_global_qstring3;
extern QString ruru_global_qstring4;
extern QString ruru_global_qstring5;
extern QString ruru_global_qstring6;
extern QString ruru_global_qstring7;
extern QString ruru_global_qstring8;
extern QString ruru_global_qstring9;
extern QString ruru_global_qstring10;
extern QString ruru_global_qstring11;
extern QString ruru_global_qstring12;
