/*
 * Splits one statement line into words, symbols and double-quoted literals, each with its start
 * offset. At the same time it builds a shape text in which words are upper-cased and each
 * non-empty literal becomes "?", so statements that differ only in their literal values share one
 * shape. Every token in the shape is followed by a blank. Anything the grammar has no token for
 * raises an EngineError naming its 1-based position: a semicolon, a "--", a single quote, an
 * unquoted number or any other character.
 */
#include "platform/engine/Lexer.h"

#include "platform/engine/EngineError.h"

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// True only at a "-" followed by another "-". A lone "-" is not a comment and falls through to the
// unquoted-value error.
bool isCommentAt(const QString& statement, int i) {
    return statement.at(i) == QLatin1Char('-') && i + 1 < statement.size() && statement.at(i + 1) == QLatin1Char('-');
}

// A ';' or a "--" is named as what it is, wherever it stands: a statement is one line without a
// second statement or a comment.
[[noreturn]] void refuseSeparatorOrComment(const QString& statement, int i) {
    if (statement.at(i) == QLatin1Char(';'))
        throw EngineError(QStringLiteral("Точка с запятой в позиции %1 оператора: оператор один и пишется без «;»: %2")
                              .arg(i + 1)
                              .arg(statement));
    throw EngineError(
        QStringLiteral("Комментарий «--» в позиции %1 оператора: комментарии в операторе не допускаются: %2")
            .arg(i + 1)
            .arg(statement));
}

bool isSeparatorOrComment(const QString& statement, int i) {
    return statement.at(i) == QLatin1Char(';') || isCommentAt(statement, i);
}

} // namespace

QVector<Token> Lexer::split(const QString& statement, QString* shape) {
    QVector<Token> tokens;
    shape->clear();
    shape->reserve(statement.size());
    const int n = statement.size();
    int i = 0;
    while (i < n) {
        const QChar c = statement.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const int start = i;
        if (c == QLatin1Char('"')) {
            // A literal runs to the next quote. There is no escape, so a value can never hold a
            // quote of its own.
            const int close = statement.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                throw EngineError(QStringLiteral("Кавычка без пары в позиции %1 оператора: %2").arg(start + 1).arg(statement));
            // A closing quote is followed by a blank, a comma, a bracket or the end; anything else means
            // the value itself held a quote.
            if (close + 1 < n) {
                const QChar after = statement.at(close + 1);
                // Checked first so that text such as `"x";` is reported as a separator, not as a
                // quote inside a value.
                if (isSeparatorOrComment(statement, close + 1))
                    refuseSeparatorOrComment(statement, close + 1);
                if (!after.isSpace() && after != QLatin1Char(',') && after != QLatin1Char(')'))
                    throw EngineError(QStringLiteral("Кавычка внутри значения в позиции %1 оператора: %2")
                                          .arg(close + 1)
                                          .arg(statement));
            }
            // The token keeps the text between the quotes and the position of the opening quote.
            tokens.push_back({Token::Kind::Literal, statement.mid(i + 1, close - i - 1), start});
            // An empty literal gets its own shape `""` apart from `"?"`, so `= ""` and `= "5"`
            // compile to different shapes.
            shape->append(close == i + 1 ? QLatin1String("\"\" ") : QLatin1String("\"?\" "));
            i = close + 1;
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(statement.at(i)))
                ++i;
            const QString word = statement.mid(start, i - start);
            tokens.push_back({Token::Kind::Word, word, start});
            // Words enter the shape upper-cased, so `select` and `SELECT` share one shape, while
            // the token keeps the case as written.
            shape->append(word.toUpper());
            shape->append(QLatin1Char(' '));
        } else if (c == QLatin1Char('<') && i + 1 < n && statement.at(i + 1) == QLatin1Char('>')) {
            tokens.push_back({Token::Kind::Symbol, QStringLiteral("<>"), start});
            shape->append(QLatin1String("<> "));
            i += 2;
        } else if (c == QLatin1Char('*') || c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
                   c == QLatin1Char('=')) {
            tokens.push_back({Token::Kind::Symbol, QString(c), start});
            shape->append(c);
            shape->append(QLatin1Char(' '));
            ++i;
        } else if (isSeparatorOrComment(statement, i)) {
            refuseSeparatorOrComment(statement, i);
        } else if (c == QLatin1Char('\'')) {
            throw EngineError(
                QStringLiteral("Одиночная кавычка в позиции %1 оператора: значения пишутся в двойных кавычках: %2")
                    .arg(start + 1)
                    .arg(statement));
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            // A digit, '-' or '.' here can only begin a value written without quotes, since
            // letters and '_' were taken as words above.
            throw EngineError(QStringLiteral("Значение без кавычек в позиции %1 оператора: %2").arg(start + 1).arg(statement));
        } else {
            // A lone '<' lands here as well, because only the pair "<>" is a token.
            throw EngineError(QStringLiteral("Недопустимый символ «%1» в позиции %2 оператора: %3")
                                  .arg(c)
                                  .arg(start + 1)
                                  .arg(statement));
        }
    }
    // The End token sits at the text's length, so an error reported at it gives position n + 1.
    tokens.push_back({Token::Kind::End, QString(), n});
    return tokens;
}
