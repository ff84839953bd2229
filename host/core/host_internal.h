#pragma once
// State shared by the host's own sources; not part of the host interface.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fio_file.h"
#include "host_test.h"

#include <QVariantMap>

class QSettings;
class QString;

namespace host_internal {

// The help pages of the host's help viewer: the text of the message last made under each help
// key.
std::map<std::string, std::string>& help_topics();

struct TEST_STATE {
    bool enabled = false;
    bool regtest = false;
    bool qt_mode = true;
    std::string module_path;
    std::string settings_dir;
    std::deque<int> answers;
    std::vector<host_test::MESSAGE_RECORD> messages;
    std::vector<host_test::INTERNAL_ERROR_RECORD> internal_errors;
    std::vector<std::string> expected_errors;  // not yet met
    std::vector<std::string> failures;
    std::vector<bool> failures_told;  // one for each failure
    std::optional<int> refused_answer;
    std::vector<std::string> contract_warnings;
    std::vector<std::string> debug_log;
    std::vector<std::string> trace;
};

TEST_STATE& state();

// A button of a question and the answer that picks it.
struct OFFERED_ANSWER {
    int answer;
    const char* button;
};
// The next scripted answer, for the question named `question` (its help key, or the kind and
// text of a box) that offers those buttons. A queue that is empty, or whose next answer is none
// of those buttons (that answer is used up), leaves the question unanswered: a failure
// "unanswered question QUESTION", saying which answer it did not offer, and -1.
int take_answer(const std::string& question, const std::vector<OFFERED_ANSWER>& offered);
// The answer the last unanswered question found queued although it does not offer it (any
// number, -1 too); none when that question found none queued.
std::optional<int> last_refused_answer();
// "6 Yes, 7 No, 2 Cancel": the answers of those buttons.
std::string offered_answers(const std::vector<OFFERED_ANSWER>& offered);
void record_failure(const std::string& text);
// A failure told on stderr as it happened: the end of a run does not list it again.
void record_told_failure(const std::string& text);
// The failures (host_test::failures) not yet told on stderr, each marked told: what the end of
// a run lists.
std::vector<std::string> failures_to_tell();
// The failures recorded for questions that found no answer queued, or none they offer (an
// unanswered question ends a run with 2); those a script cleared are not counted.
int unanswered_questions();

// Called by host_test::reset(), so that each family clears its own test state.
void add_reset_hook(void (*hook)());

// Writes a settings (INI) file through the safe-write path (h/fio_safe_write.h): `edit`
// changes a copy of the file's settings (an empty one when `fresh`), and the result replaces
// the file only when all of it was written; false leaves the file as it was. QSettings objects
// opened on the file afterwards read the new contents. A file there over max_bytes is not
// read, and so not written either (false).
// reason, when given, says why a write failed.
bool write_settings_file(const QString& path, bool fresh, long long max_bytes,
                         const std::function<void(QSettings&)>& edit, QString* reason = nullptr);
// Reads a settings (INI) file of at most max_bytes through the checked open (h/fio_file.h):
// every value by its key ("group/key"), as QSettings reads the file. A refusal leaves no
// values; reason gets why, as the readers say it ("it is not a regular file", "it is larger
// than 1 MB"). The file is read again only once it changed: a look-up of an unchanged file
// costs one stat.
FIO_READ_REFUSAL read_settings_file(const QString& path, long long max_bytes, QVariantMap* values, std::string* reason);

// The setup an editor window holds open (holder: its session), or none for an empty path. No
// safe write (h/fio_safe_write.h) replaces a held setup, but the holder's own save
// (FIO_SAFE_WRITE's holder): the write is refused, naming the setup.
void hold_setup(const void* holder, const QString& path);

// The acquisitions still running are asked to stop, as their Stop button asks (each then
// reports its end, with the capture made so far, on the event loop); the number still running.
int stop_acquisitions();

// Why the last save of a setup wrote no file, "" after one that did: what the end of a run
// tells about a change it could not save.
std::string& last_save_failure();

}  // namespace host_internal
