/*
 * Builds the validators for numeric fields and reads the numbers back through them, so that
 * acceptance and conversion cannot disagree. A read asks the field's own validator about the whole
 * text first, then converts it in that validator's locale, and writes the caller's value only on
 * success.
 */
#include "ruru_number_field.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

namespace {

QLocale number_locale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

// The field's validator when it takes text whole; null otherwise.
const QValidator* judge(const QLineEdit* field, const QString& text)
{
    const QValidator* validator = field != nullptr ? field->validator() : nullptr;
    if (validator == nullptr)
        return nullptr;
    // validate takes text and cursor by reference and may change both, so it gets copies.
    QString copy = text;
    int position = int(text.size());
    return validator->validate(copy, position) == QValidator::Acceptable ? validator : nullptr;
}

}  // namespace

QIntValidator* ruru_new_int_validator(int minimum, int maximum, QObject* parent)
{
    auto* validator = new QIntValidator(minimum, maximum, parent);
    validator->setLocale(number_locale());
    return validator;
}

QDoubleValidator* ruru_new_double_validator(double minimum, double maximum, int decimals, QObject* parent)
{
    auto* validator = new QDoubleValidator(minimum, maximum, decimals, parent);
    validator->setLocale(number_locale());
    return validator;
}

bool ruru_read_number(const QLineEdit* field, const QString& text, int* value)
{
    const QValidator* validator = judge(field, text);
    bool ok = false;
    // A missing field, a missing validator or a refused text leaves ok false, so the 0 is never
    // stored.
    const int number = validator != nullptr ? validator->locale().toInt(text, &ok) : 0;
    if (ok)
        *value = number;
    return ok;
}

bool ruru_read_number(const QLineEdit* field, const QString& text, double* value)
{
    const QValidator* validator = judge(field, text);
    bool ok = false;
    const double number = validator != nullptr ? validator->locale().toDouble(text, &ok) : 0;
    if (ok)
        *value = number;
    return ok;
}
