#pragma once
// A frame window with a new setup in "Allow all changes", the spy on its update hints, and
// programming files written into the test's folder.

#include "../manager/manager_fixture.h"

#include <QFile>

#include <string>
#include <vector>

class JtagCfgFixture : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        process();
        take_hints();
    }
    SDR_TX_SESSION* session() const { return manager()->get_tx_session(); }
    int undo_steps() const { return host_test::undo_depth(manager()->get_tx_instance()); }

    // A programming file in our text format listing the given "NODEWORD,CRC" keys.
    QString write_sif(const char* name, const std::vector<QString>& keys) const
    {
        QByteArray text = "brimlow-sif 1\n";
        for (const QString& key : keys)
            text += "instance " + key.toLatin1() + " lumi\n";
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            ADD_FAILURE() << "cannot write " << name;
        return file.fileName();
    }
};
