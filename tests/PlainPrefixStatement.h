#ifndef HUEFORM_PLAINPREFIXSTATEMENT_H
#define HUEFORM_PLAINPREFIXSTATEMENT_H

#include <QString>

// What a key's pass over a deck is held against: SQLite alone reading the
// cards and chips whose names or codes start with a text, LIKE ignoring
// case, as the sqlite3 shell reads them (each column of each matching row
// as text), on a connection of its own opened for the statements as the
// shell opens one. The columns are those the generated decks search.
class PlainPrefixStatement
{
public:
    // Milliseconds from opening the file to closing it, the median of a
    // few runs; a negative number when the statement failed.
    static double milliseconds(const QString &file, const QString &text);

private:
    PlainPrefixStatement() = default;
};

#endif // HUEFORM_PLAINPREFIXSTATEMENT_H
