#pragma once
// Numeric line edits of the dialogs. The validator that judges what the user types and the
// reading of the text share one locale: the C locale, without group separators. A field thus
// never takes a text ("1,000") that its dialog would read as another number or as none, and
// its numbers read the same whatever the user's locale.

class QDoubleValidator;
class QIntValidator;
class QLineEdit;
class QObject;
class QString;

QIntValidator* ruru_new_int_validator(int minimum, int maximum, QObject* parent);
QDoubleValidator* ruru_new_double_validator(double minimum, double maximum, int decimals, QObject* parent);

// The number in text as the field's validator takes it: false unless the validator takes the
// text as a whole value (in range) and it reads in the validator's locale.
bool ruru_read_number(const QLineEdit* field, const QString& text, int* value);
bool ruru_read_number(const QLineEdit* field, const QString& text, double* value);
