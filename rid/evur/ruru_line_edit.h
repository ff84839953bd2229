#pragma once
// A line edit that hands its text over when editing is finished, so that a slot taking the
// text can listen.

#include <QLineEdit>
#include <QString>

class RURU_LINE_EDIT : public QLineEdit {
    Q_OBJECT
public:
    explicit RURU_LINE_EDIT(QWidget* parent = nullptr);
    ~RURU_LINE_EDIT() override;

signals:
    void editing_finished(QString text);

public slots:
    void on_editing_finished();
};
