// Structured record filters compiled to SQL with bound values.
#include "platform/db/db_internal.h"

namespace db::detail {

namespace {

// Turns a tree of conditions into one SQL expression and the list of values to bind to it. node()
// joins the groups and hands every comparison to leaf(), which finds the field in the table's
// definition and passes its value through param(). The text and binds grow in the same
// left-to-right order, so the n-th "?" takes the n-th value, and pieces built in another order
// would bind to the wrong fields.
struct Compiler {
    const TableDef &def;
    QVariantList binds;

    QByteArray param(const QVariant &v) {
        binds << v;
        return "?";
    }

    const FieldDef &field(const QString &name) {
        int pos = def.fieldIndex(name);
        if (pos < 0)
            fail(ErrorCode::NoSuchField, QStringLiteral("No field %1 for the filter").arg(name));
        return def.fields[pos];
    }

    QByteArray leaf(const Condition &c) {
        const FieldDef &f = field(c.field);
        const QByteArray col = quoteIdent(f.name);
        // The flag counts for text types only; on a number or a date it is ignored.
        const bool ci = c.caseInsensitive && isTextType(f.type);
        const QByteArray coll = ci ? " COLLATE LTNOCASE" : "";
        switch (c.op) {
        case Condition::IsNull:
            return col + " IS NULL";
        case Condition::NotNull:
            return col + " IS NOT NULL";
        case Condition::StartsWith:
        case Condition::EndsWith:
        case Condition::Contains: {
            QString text = c.value.toString();
            // An empty text matches every row, blank ones too, and binds nothing.
            if (text.isEmpty())
                return "1";
            if (ci) {
                // Whole characters equal in LTNOCASE: "ą" does not find "a".
                const char mode = c.op == Condition::StartsWith ? '1'
                                  : c.op == Condition::EndsWith ? '2'
                                                                : '0';
                return "ifnull(lt_match(" + col + ',' + param(text) + ',' + mode + "),0)";
            }
            // substr counts characters, not UTF-16 units.
            const QByteArray n = QByteArray::number(text.toUcs4().size());
            if (c.op == Condition::StartsWith)
                return "ifnull(substr(" + col + ",1," + n + ")=" + param(text) + ",0)";
            if (c.op == Condition::EndsWith)  // a shorter value gives itself whole: no match
                return "ifnull(substr(" + col + ",-" + n + ")=" + param(text) + ",0)";
            return "ifnull(instr(" + col + ',' + param(text) + ")>0,0)";
        }
        default:
            break;
        }
        // Comparisons leave blanks out, except "not equal" which counts them.
        QVariant v = toStorage(f, c.value, true);
        // A blank value sorts below every other: nothing is less (0), everything is greater or
        // equal (1), and "greater" means not blank.
        const bool blank = !v.isValid() || v.isNull();
        switch (c.op) {
        case Condition::Eq:
            // ifnull turns the NULL of a blank column into 0, so that a Not around it gives 1 and
            // keeps the row; NOT NULL would stay NULL and drop it.
            return blank ? col + " IS NULL" : "ifnull(" + col + '=' + param(v) + coll + ",0)";
        case Condition::Ne:
            return blank ? col + " IS NOT NULL"
                         : "NOT ifnull(" + col + '=' + param(v) + coll + ",0)";
        case Condition::Lt:
            return blank ? "0" : "ifnull(" + col + '<' + param(v) + coll + ",0)";
        case Condition::Le:
            return blank ? col + " IS NULL" : "ifnull(" + col + "<=" + param(v) + coll + ",0)";
        case Condition::Gt:
            return blank ? col + " IS NOT NULL" : "ifnull(" + col + '>' + param(v) + coll + ",0)";
        case Condition::Ge:
            return blank ? "1" : "ifnull(" + col + ">=" + param(v) + coll + ",0)";
        default:
            fail(ErrorCode::BadArgument, QStringLiteral("Bad filter operation"));
        }
    }

    QByteArray node(const Condition &c) {
        switch (c.op) {
        case Condition::And:
        case Condition::Or: {
            // The neutral value of each operator: an empty And holds for every row, an empty Or
            // for none.
            if (c.children.isEmpty())
                return c.op == Condition::And ? "1" : "0";
            QByteArray out = "(";
            for (int i = 0; i < c.children.size(); ++i) {
                if (i)
                    out += c.op == Condition::And ? " AND " : " OR ";
                out += node(c.children[i]);
            }
            return out + ')';
        }
        case Condition::Not:
            if (c.children.size() != 1)
                fail(ErrorCode::BadArgument, QStringLiteral("Not needs one condition"));
            return "(NOT " + node(c.children[0]) + ')';
        default:
            return leaf(c);
        }
    }
};

}  // namespace

// An empty And at the top gives empty sql, not "1", so the caller can leave the condition out.
// Otherwise, all of eq A 5 and negate(isNull B) gives (ifnull("A"=?,0) AND (NOT "B" IS NULL)) with
// the one bind 5.
CompiledFilter compileFilter(const Condition &c, const TableDef &def) {
    CompiledFilter out;
    if (c.isEmpty())
        return out;
    Compiler comp{def, {}};
    out.sql = comp.node(c);
    out.binds = comp.binds;
    return out;
}

}  // namespace db::detail
