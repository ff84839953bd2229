#pragma once
// A frame window with a new setup (one default instance), the spy on its update hints, and
// short ways to the current instance's host objects.

#include "../manager/manager_fixture.h"

#include <QFile>

class SettingsFixture : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(manager()->new_document(nullptr));
        // The setters are the form's: these tests undo the steps they make, which only the
        // mode that allows every change lets Undo take back.
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        take_hints();
    }

    SDR_TX_SESSION* session() const { return manager()->get_tx_session(); }
    SDR_TX_SIGNAL_SET* signal_set() const { return session()->get_signal_set_at(manager()->get_current_instance()); }
    SDR_TX_TRIGGER* trigger() const { return session()->get_trigger_at(manager()->get_current_instance()); }
    int undo_steps() const { return host_test::undo_depth(manager()->get_tx_instance()); }

    // A file with the given bytes in the test's folder; its path.
    QString write_file(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << name;
        return file.fileName();
    }
};
