#pragma once
// A splitter that belongs to a group: a user's move of one member is repeated in every other
// member of the same group, so that the same split holds in every instance tab.

#include <QMap>
#include <QSplitter>

class RURU_SPLITTER : public QSplitter {
    Q_OBJECT
public:
    // A group master: parentless, never shown, member of no group.
    explicit RURU_SPLITTER(QWidget* parent = nullptr);
    // A group member; the map holds one master per group id and is owned by the caller.
    RURU_SPLITTER(Qt::Orientation orientation, QWidget* parent, int group,
                  QMap<int, RURU_SPLITTER*>* splitter_map);
    ~RURU_SPLITTER() override;

    int get_group() const { return m_group; }

signals:
    void splitterMoved(RURU_SPLITTER* sender, int pos, int index);

public slots:
    void moveSplitter(RURU_SPLITTER* sender, int pos, int index);
    void onSplitterMoved(int pos, int index);

private:
    RURU_SPLITTER* get_master();

    int m_group = -1;
    QMap<int, RURU_SPLITTER*>* m_splitter_map = nullptr;
};
