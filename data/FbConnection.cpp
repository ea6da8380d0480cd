/*
 * Talks to Firebird through the object-oriented interface obtained from MotorEmbarcado::master().
 * It attaches, creates and drops databases, runs transactions and one-shot or prepared statements,
 * and turns rows into QVariant values. Each engine call runs under a Status whose wrapper throws
 * FbException, and public methods rethrow it as DbError through raise, which translates the common
 * key and concurrency refusals. A statement given no transaction opens its own, commits it after
 * success and lets its destructor roll it back on failure. Parameters are laid into an input
 * message by InputBinder, and rows are read through column layouts computed once per statement.
 */
#include "data/FbConnection.h"

#include "data/DatabaseAddress.h"
#include "data/DbError.h"
#include "data/Decimal.h"
#include "data/MotorEmbarcado.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <firebird/Interface.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

using namespace Firebird;

namespace fbdetail {

IMaster* master()
{
    // Every interface in this file is reached through this master.
    return MotorEmbarcado::master();
}

// What the rows of a table are, for a message about them.
QString descricaoTabela(const QString& table)
{
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("PEDIDO"), QStringLiteral("pedidos")},
        {QStringLiteral("ITENS_PEDIDO"), QStringLiteral("itens de pedido")},
        {QStringLiteral("CONTA"), QStringLiteral("contas")},
        {QStringLiteral("PARCELA"), QStringLiteral("parcelas")},
        {QStringLiteral("AGENDA"), QStringLiteral("agendamentos")},
        {QStringLiteral("PRODUTO"), QStringLiteral("produtos")},
        {QStringLiteral("CLIENTE"), QStringLiteral("clientes")},
        {QStringLiteral("FORNECEDOR"), QStringLiteral("fornecedores")},
        {QStringLiteral("EMPRESA"), QStringLiteral("empresas")},
        {QStringLiteral("USUARIO"), QStringLiteral("usuários")},
    };
    // A table missing from the list is named by its own name.
    return nomes.value(table, QStringLiteral("registros da tabela %1").arg(table));
}

// The engine's own text is English; the refusals a user meets in normal
// work are said in Portuguese (the engine's text is kept after them).
QString mensagemEmPortugues(const IStatus* status, const QString& engineText)
{
    constexpr ISC_STATUS foreignKeyViolation = 335544466; // isc_foreign_key
    constexpr ISC_STATUS uniqueKeyViolation = 335544665;  // isc_unique_key_violation
    // Two workstations writing the same row at once: the one that waited
    // for the other's commit is refused (READ COMMITTED, waiting).
    constexpr ISC_STATUS deadlock = 335544336;        // isc_deadlock
    constexpr ISC_STATUS lockConflict = 335544345;    // isc_lock_conflict
    constexpr ISC_STATUS updateConflict = 335544451;  // isc_update_conflict
    constexpr ISC_STATUS lockTimeout = 335544510;     // isc_lock_timeout
    constexpr ISC_STATUS metadataUpdate = 335544351;  // isc_no_meta_update: a structure change, not a row
    // The status vector is a run of (argument kind, value) pairs ended by isc_arg_end. A C string
    // argument takes three slots (kind, length, pointer), hence the step of 3 for it.
    const ISC_STATUS* v = status->getErrors();
    bool foreignKey = false;
    bool uniqueKey = false;
    bool conflict = false;
    bool metadata = false;
    for (int i = 0; v[i] != isc_arg_end; i += v[i] == isc_arg_cstring ? 3 : 2) {
        // Only isc_arg_gds entries carry error codes; the others are arguments of the message.
        if (v[i] != isc_arg_gds)
            continue;
        const ISC_STATUS code = v[i + 1];
        foreignKey = foreignKey || code == foreignKeyViolation;
        uniqueKey = uniqueKey || code == uniqueKeyViolation;
        conflict = conflict || code == deadlock || code == lockConflict || code == updateConflict
                   || code == lockTimeout;
        metadata = metadata || code == metadataUpdate;
    }
    // A lock or update conflict is read as a row changed by another user, unless a structure
    // change is also involved; in that case the engine's own text is kept.
    if (conflict && !metadata)
        return DbError::changedByAnotherUser();
    if (!foreignKey && !uniqueKey)
        return engineText;
    // The table named in the engine's text. With no match the capture is empty, and
    // descricaoTabela then gets an empty name.
    static const QRegularExpression tabela(QStringLiteral("on table \"([^\"]+)\""));
    const QString referencing = tabela.match(engineText).captured(1);
    if (uniqueKey)
        return QStringLiteral("Já existe um registro com o mesmo código ou valor único em %1.")
            .arg(descricaoTabela(referencing));
    // This text marks a delete blocked by rows that still point to the record; any other foreign
    // key failure is a row pointing to a record that does not exist.
    if (engineText.contains(QLatin1String("references are present")))
        return QStringLiteral("O registro não pode ser excluído porque há %1 ligados a ele.")
            .arg(descricaoTabela(referencing));
    return QStringLiteral("O registro faz referência a um cadastro que não existe (mais).");
}

// Turns an engine failure into a DbError with the engine's text.
[[noreturn]] void raise(const FbException& e)
{
    // Formats the whole status vector into text; it is trimmed before use.
    char buffer[2048];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    throw DbError(mensagemEmPortugues(e.getStatus(), QString::fromUtf8(buffer).trimmed()));
}

// Owns one status object for a series of calls and disposes of it at scope exit. operator& is
// overloaded so "&st" yields the throwing wrapper the engine calls take.
struct Status {
    Status() : wrapper(master()->getStatus()) {}
    ~Status() { wrapper.dispose(); }
    ThrowStatusWrapper wrapper;
    ThrowStatusWrapper* operator&() { return &wrapper; }
};

// Releases an interface when leaving the scope.
template <typename T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* ptr) : p(ptr) {}
    ~Ref() { if (p) p->release(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return p; }
    T* get() const { return p; }
    T* take() { T* t = p; p = nullptr; return t; }
    void reset(T* ptr)
    {
        if (p)
            p->release();
        p = ptr;
    }
};

int bytesPerChar(unsigned charSet)
{
    // Converts the byte length the engine reports into characters. A UTF8 VARCHAR(10) reports 40
    // bytes and so has size 10; any other character set counts one byte per character.
    switch (charSet) {
    case 4: return 4; // UTF8
    case 3: return 3; // UNICODE_FSS
    default: return 1;
    }
}

FieldType typeOf(unsigned sqlType, int scale)
{
    switch (sqlType) {
    case SQL_TEXT: return FieldType::FixedString;
    case SQL_VARYING: return FieldType::String;
    case SQL_SHORT:
    // An exact integer type with a negative scale is a NUMERIC or DECIMAL column and is read as
    // Decimal.
    case SQL_LONG: return scale < 0 ? FieldType::Decimal : FieldType::Integer;
    case SQL_INT64: return scale < 0 ? FieldType::Decimal : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return FieldType::Blob;
    // Any type not listed is treated as text.
    default: return FieldType::String;
    }
}

QVector<ColumnInfo> describe(Status& st, IMessageMetadata* meta)
{
    QVector<ColumnInfo> cols;
    const unsigned n = meta->getCount(&st);
    for (unsigned i = 0; i < n; ++i) {
        ColumnInfo c;
        // The engine pads names with blanks, hence the trims.
        c.name = QString::fromUtf8(meta->getAlias(&st, i)).trimmed();
        c.relation = QString::fromUtf8(meta->getRelation(&st, i)).trimmed();
        c.field = QString::fromUtf8(meta->getField(&st, i)).trimmed();
        const unsigned t = meta->getType(&st, i);
        c.type = typeOf(t, meta->getScale(&st, i));
        c.nullable = meta->isNullable(&st, i);
        if (t == SQL_TEXT || t == SQL_VARYING)
            c.size = int(meta->getLength(&st, i)) / bytesPerChar(meta->getCharSet(&st, i));
        cols.append(c);
    }
    return cols;
}

QString readBlob(Status& st, IAttachment* att, ITransaction* tra, ISC_QUAD* id)
{
    Ref<IBlob> blob(att->openBlob(&st, tra, id, 0, nullptr));
    QByteArray data;
    char chunk[8192];
    // RESULT_SEGMENT means a partial segment was returned; it is kept and reading goes on. Any
    // other result (end of data) stops the loop.
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
            data.append(chunk, int(got));
        else
            break;
    }
    blob->close(&st);
    // The successful close() already released the blob.
    blob.take();
    return QString::fromUtf8(data);
}

// Where and how one output column sits in the row buffer, read once per
// statement rather than once per value (large reads spend most of their time
// here otherwise).
struct ColumnLayout {
    // Byte offsets of the null indicator and the value in the row buffer, the engine type, the
    // byte length and the scale; chars is the length in characters.
    unsigned nullOffset = 0, offset = 0, type = 0, length = 0;
    int scale = 0, chars = 0;
};

std::vector<ColumnLayout> layoutOf(Status& st, IMessageMetadata* meta)
{
    std::vector<ColumnLayout> out(meta->getCount(&st));
    for (unsigned i = 0; i < out.size(); ++i) {
        ColumnLayout& c = out[i];
        c.nullOffset = meta->getNullOffset(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.type = meta->getType(&st, i);
        c.length = meta->getLength(&st, i);
        c.scale = meta->getScale(&st, i);
        c.chars = int(c.length) / bytesPerChar(meta->getCharSet(&st, i));
    }
    return out;
}

QVariant decode(Status& st, const ColumnLayout& c, const unsigned char* buf, IAttachment* att, ITransaction* tra)
{
    // A non-zero null indicator gives an invalid QVariant, whatever the buffer holds.
    if (*reinterpret_cast<const short*>(buf + c.nullOffset))
        return {};
    const unsigned char* p = buf + c.offset;
    const unsigned t = c.type;
    const int scale = c.scale;
    IUtil* util = master()->getUtilInterface();
    switch (t) {
    case SQL_TEXT: {
        // The engine pads to the byte width; the column holds `chars`
        // characters, and one outside the BMP takes two UTF-16 units.
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(p), int(c.length));
        qsizetype units = 0;
        // Keeps the first chars characters, counting a surrogate pair as one. A UTF8 CHAR(3)
        // holding "ab" is 12 bytes padded with blanks, and it decodes to "ab " (blank padding to
        // the declared width stays).
        for (int n = 0; n < c.chars && units < text.size(); ++n)
            units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        text.truncate(units);
        return text;
    }
    case SQL_VARYING: {
        // A VARYING value starts with its two-byte byte length.
        const unsigned short len = *reinterpret_cast<const unsigned short*>(p);
        return QString::fromUtf8(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_SHORT: {
        const short v = *reinterpret_cast<const short*>(p);
        // fromScaled can throw DecimalOverflow. It is a DbError, not an FbException, so it passes
        // out through the callers' catch blocks unchanged.
        return scale < 0 ? QVariant::fromValue(Decimal::fromScaled(v, scale)) : QVariant(int(v));
    }
    case SQL_LONG: {
        const ISC_LONG v = *reinterpret_cast<const ISC_LONG*>(p);
        return scale < 0 ? QVariant::fromValue(Decimal::fromScaled(v, scale)) : QVariant(int(v));
    }
    case SQL_INT64: {
        const ISC_INT64 v = *reinterpret_cast<const ISC_INT64*>(p);
        return scale < 0 ? QVariant::fromValue(Decimal::fromScaled(v, scale)) : QVariant(qlonglong(v));
    }
    case SQL_FLOAT: return double(*reinterpret_cast<const float*>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return *reinterpret_cast<const double*>(p);
    case SQL_BOOLEAN: return bool(*p);
    case SQL_TYPE_DATE:
        // The engine counts days from 17 November 1858 (Julian day 2400001),
        // on the same proleptic Gregorian calendar as QDate.
        return QDate::fromJulianDay(qint64(*reinterpret_cast<const ISC_DATE*>(p)) + 2400001);
    case SQL_TYPE_TIME: {
        unsigned h, mi, s, f;
        util->decodeTime(*reinterpret_cast<const ISC_TIME*>(p), &h, &mi, &s, &f);
        // The engine's fractions are tenths of a millisecond; dividing by ten gives milliseconds,
        // and the last digit is dropped.
        return QTime(int(h), int(mi), int(s), int(f / 10));
    }
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
        unsigned y, m, d, h, mi, s, f;
        util->decodeDate(ts->timestamp_date, &y, &m, &d);
        util->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
        return QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        // The blob id is copied out rather than cast, because the row buffer gives no alignment
        // for it. The blob is then read as UTF-8 text in the same transaction.
        std::memcpy(&id, p, sizeof id);
        return readBlob(st, att, tra, &id);
    }
    default: return {};
    }
}

// How one parameter travels in the input message: in the type of the value
// given, so the engine converts as it would for a literal; as the engine
// described it while only nulls were given.
enum class Kind : unsigned char { Described, Money, Integer, Double, Date, Time, Timestamp, Boolean, Text };

Kind kindOf(const QVariant& v)
{
    // Decimal is a registered user type, so it cannot be a case label of the switch below and is
    // tested first. Any type not listed (strings included) travels as text.
    const int tid = v.typeId();
    if (tid == qMetaTypeId<Decimal>())
        return Kind::Money;
    switch (tid) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: return Kind::Integer;
    case QMetaType::Double: return Kind::Double;
    case QMetaType::QDate: return Kind::Date;
    case QMetaType::QTime: return Kind::Time;
    case QMetaType::QDateTime: return Kind::Timestamp;
    case QMetaType::Bool: return Kind::Boolean;
    default: return Kind::Text;
    }
}

// The input message of one statement. Its layout follows the kinds of the
// values given and is kept while the next values fit it (a null fits any
// kind, a text fits the room kept for it), so a statement run for many rows
// lays its message out again only when a value changes kind or outgrows it.
struct InputBinder {
    // Run many times: texts get spare room, so a slightly longer one next
    // time needs no new layout.
    bool reused = false;

    // Both are null until the first layout; a statement without parameters passes nulls to the
    // engine.
    IMessageMetadata* metadata() const { return m_meta.get(); }
    unsigned char* data() { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    void bind(Status& st, IStatement* stmt, const QStringList& names, const SqlParams& params);

private:
    void layOut(Status& st, const std::vector<Kind>& kinds, const std::vector<unsigned>& room);
    unsigned roomFor(unsigned bytes) const
    {
        constexpr unsigned longestVarchar = 32765;
        // Only a reused binder rounds up. A 20-byte text gets 32 bytes and a 100-byte text gets
        // 128; sizes at or above the VARCHAR maximum are kept as given, and so are sizes in a
        // binder that is not reused.
        if (!reused || bytes >= longestVarchar)
            return bytes;
        return std::min(longestVarchar, std::max(32u, std::bit_ceil(bytes)));
    }

    // The input layout the engine described at prepare. Each new layout starts from it, and
    // parameters still of kind Described keep its types.
    Ref<IMessageMetadata> m_described;
    unsigned m_count = 0;
    // Kinds and text room of the layout now in m_meta and m_buffer; bind compares new values
    // against them.
    std::vector<Kind> m_kinds;
    std::vector<unsigned> m_room; // bytes kept for a text
    Ref<IMessageMetadata> m_meta;
    std::vector<unsigned char> m_buffer;
    std::vector<unsigned> m_offsets, m_nullOffsets;
};

void InputBinder::layOut(Status& st, const std::vector<Kind>& kinds, const std::vector<unsigned>& room)
{
    // Starts from the described metadata and overrides each parameter by kind.
    Ref<IMetadataBuilder> b(m_described->getBuilder(&st));
    for (unsigned i = 0; i < m_count; ++i) {
        auto set = [&](unsigned type, unsigned length, int scale) {
            b->setType(&st, i, type);
            b->setLength(&st, i, length);
            b->setScale(&st, i, scale);
        };
        switch (kinds[i]) {
        case Kind::Described: break;
        // Money is sent as INT64 with scale -2, so the cent count is written as is.
        case Kind::Money: set(SQL_INT64, sizeof(ISC_INT64), -2); break;
        case Kind::Integer: set(SQL_INT64, sizeof(ISC_INT64), 0); break;
        case Kind::Double: set(SQL_DOUBLE, sizeof(double), 0); break;
        case Kind::Date: set(SQL_TYPE_DATE, sizeof(ISC_DATE), 0); break;
        case Kind::Time: set(SQL_TYPE_TIME, sizeof(ISC_TIME), 0); break;
        case Kind::Timestamp: set(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0); break;
        case Kind::Boolean: set(SQL_BOOLEAN, 1, 0); break;
        case Kind::Text:
            set(SQL_VARYING, room[i], 0);
            // Character set 4 is UTF8, the encoding bind writes the text in.
            b->setCharSet(&st, i, 4);
            break;
        }
    }
    Ref<IMessageMetadata> built(b->getMetadata(&st));
    std::vector<unsigned> offsets(m_count), nullOffsets(m_count);
    for (unsigned i = 0; i < m_count; ++i) {
        offsets[i] = built->getOffset(&st, i);
        nullOffsets[i] = built->getNullOffset(&st, i);
    }
    const unsigned length = built->getMessageLength(&st);
    // Nothing above kept on failure: the old layout stays whole.
    m_meta.reset(built.take());
    m_kinds = kinds;
    m_room = room;
    m_offsets = std::move(offsets);
    m_nullOffsets = std::move(nullOffsets);
    // The new buffer is zero-filled to the new message length.
    m_buffer.assign(length, 0);
}

void InputBinder::bind(Status& st, IStatement* stmt, const QStringList& names, const SqlParams& params)
{
    // The described metadata is fetched once, on the first bind of the statement.
    if (!m_described.get()) {
        m_described.reset(stmt->getInputMetadata(&st));
        m_count = m_described->getCount(&st);
        m_kinds.assign(m_count, Kind::Described);
        m_room.assign(m_count, 0);
    }
    if (m_count == 0)
        return;
    // The placeholder names and the engine's parameter count must agree.
    if (int(m_count) != names.size())
        throw DbError(QStringLiteral("Parâmetros da consulta não conferem com o texto SQL."));
    std::vector<QVariant> values(m_count);
    std::vector<QByteArray> texts(m_count);
    std::vector<Kind> kinds = m_kinds;
    std::vector<unsigned> room = m_room;
    bool fits = m_meta.get() != nullptr;
    for (unsigned i = 0; i < m_count; ++i) {
        values[i] = params.value(names[int(i)]);
        // A null keeps the previous kind, so a null never forces a new layout. A parameter null
        // from the first bind stays Described and is sent in the engine's own type.
        if (isNullValue(values[i]))
            continue;
        kinds[i] = kindOf(values[i]);
        if (kinds[i] == Kind::Text) {
            texts[i] = values[i].toString().toUtf8();
            // At least one byte of room, even for an empty text.
            const unsigned needed = unsigned(std::max<qsizetype>(1, texts[i].size()));
            // Room only grows. A shorter text keeps the room it has; the room is sized again when
            // the parameter changes to text or the text outgrows it.
            if (m_kinds[i] != Kind::Text || m_room[i] < needed)
                room[i] = roomFor(needed);
        }
        // With no layout yet, fits starts false, so the first bind always lays out.
        fits = fits && kinds[i] == m_kinds[i] && room[i] == m_room[i];
    }
    if (!fits)
        layOut(st, kinds, room);

    IUtil* util = master()->getUtilInterface();
    for (unsigned i = 0; i < m_count; ++i) {
        const QVariant& v = values[i];
        unsigned char* p = m_buffer.data() + m_offsets[i];
        short* nullFlag = reinterpret_cast<short*>(m_buffer.data() + m_nullOffsets[i]);
        if (isNullValue(v)) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        switch (m_kinds[i]) {
        case Kind::Described: break; // never: a value sets its kind
        case Kind::Money: {
            const ISC_INT64 c = v.value<Decimal>().cents();
            std::memcpy(p, &c, sizeof c);
            break;
        }
        case Kind::Integer: {
            // Int, UInt and LongLong all go as a 64-bit integer, matching the INT64 layout.
            const ISC_INT64 c = v.toLongLong();
            std::memcpy(p, &c, sizeof c);
            break;
        }
        case Kind::Double: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Kind::Date: {
            const QDate d = v.toDate();
            const ISC_DATE x = util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Kind::Time: {
            const QTime t = v.toTime();
            // QTime gives milliseconds; the engine counts tenths of a millisecond.
            const ISC_TIME x = util->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                unsigned(t.msec() * 10));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Kind::Timestamp: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date = util->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                unsigned(dt.date().day()));
            x.timestamp_time = util->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                                unsigned(dt.time().second()), unsigned(dt.time().msec() * 10));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case Kind::Boolean: *p = v.toBool() ? 1 : 0; break;
        case Kind::Text: {
            const QByteArray& bytes = texts[i];
            // The byte count prefix, then the UTF-8 bytes. The room chosen in the first loop is at
            // least this size.
            const unsigned short len = static_cast<unsigned short>(bytes.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
            break;
        }
        }
    }
}

// Reads every row a prepared statement gives.
ResultSet readAll(Status& st, IStatement* statement, InputBinder& input, IAttachment* att, ITransaction* tra)
{
    ResultSet result;
    Ref<IMessageMetadata> outMeta(statement->getOutputMetadata(&st));
    result.columns = describe(st, outMeta.get());
    // One buffer for the output message, refilled by every fetch and decoded into a new Row each
    // time.
    std::vector<unsigned char> row(outMeta->getMessageLength(&st));
    const int ncols = int(result.columns.size());
    const std::vector<ColumnLayout> layout = layoutOf(st, outMeta.get());
    auto readRow = [&]() {
        Row r(ncols);
        for (int i = 0; i < ncols; ++i)
            r[i] = decode(st, layout[size_t(i)], row.data(), att, tra);
        result.rows.append(std::move(r));
    };
    // Statements with a cursor are fetched to the end. Any other statement is executed once, and
    // its single output row, when it has columns, becomes the one row of the result.
    if (statement->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) {
        Ref<IResultSet> cursor(statement->openCursor(&st, tra, input.metadata(), input.data(), outMeta.get(), 0));
        while (cursor->fetchNext(&st, row.data()) == IStatus::RESULT_OK)
            readRow();
        cursor->close(&st);
        cursor.take();
    } else {
        statement->execute(&st, tra, input.metadata(), input.data(), outMeta.get(), row.empty() ? nullptr : row.data());
        if (ncols > 0)
            readRow();
    }
    return result;
}

ITransaction* startTransaction(Status& st, IAttachment* att,
                               FbTransaction::Isolation isolation = FbTransaction::Isolation::ReadCommitted,
                               const QStringList& protectedRead = {}, int lockTimeoutSeconds = 0)
{
    // The parameter block is disposed of on both the success and the failure path.
    IXpbBuilder* tpb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    try {
        // Each listed table is reserved for protected reading for the life of the transaction.
        for (const QString& table : protectedRead) {
            tpb->insertString(&st, isc_tpb_lock_read, table.toUtf8().constData());
            tpb->insertTag(&st, isc_tpb_protected);
        }
        if (lockTimeoutSeconds > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, lockTimeoutSeconds);
        // Read-only snapshot, writable snapshot, or the default read committed with record
        // versions, which reads the latest committed version instead of waiting on one not yet
        // committed.
        if (isolation == FbTransaction::Isolation::ReadOnlySnapshot) {
            tpb->insertTag(&st, isc_tpb_read);
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else if (isolation == FbTransaction::Isolation::Snapshot) {
            tpb->insertTag(&st, isc_tpb_write);
            tpb->insertTag(&st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(&st, isc_tpb_write);
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
        }
        // Every kind waits on a lock conflict; lockTimeoutSeconds, when given, bounds that wait.
        tpb->insertTag(&st, isc_tpb_wait);
        ITransaction* tra = att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
        return tra;
    } catch (...) {
        tpb->dispose();
        throw;
    }
}

} // namespace fbdetail

using namespace fbdetail;

FbConnection::FbConnection(QObject* parent) : QObject(parent) {}

FbConnection::~FbConnection()
{
    // A failing close is swallowed here, since a destructor cannot throw.
    if (m_attachment) {
        try {
            close();
        } catch (...) {
        }
    }
}

// The caller owns the returned block and must dispose of it. An empty password is left out of the
// block; the block also asks for SQL dialect 3 and UTF8 text on the connection.
static IXpbBuilder* buildDpb(Status& st, const QString& user, const QString& password)
{
    IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

void FbConnection::open()
{
    // Opening an open connection does nothing. The beforeConnect hook runs before each real
    // attach.
    if (m_attachment)
        return;
    if (m_beforeConnect)
        m_beforeConnect();
    attach(m_database, false);
}

void FbConnection::createDatabase(const QString& path)
{
    // Any current attachment is closed first. m_database changes only after the create succeeds,
    // so a failure leaves the old name.
    if (m_attachment)
        close();
    attach(path, true);
    m_database = path;
}

void FbConnection::attach(const QString& path, bool create)
{
    try {
        Status st;
        IXpbBuilder* dpb = buildDpb(st, m_user, m_password);
        try {
            // Page size and default character set apply only to a new database.
            if (create) {
                dpb->insertInt(&st, isc_dpb_page_size, 8192);
                dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
            }
            Ref<IProvider> prov(master()->getDispatcher());
            const QByteArray bytes = path.toUtf8();
            m_attachment = create ? prov->createDatabase(&st, bytes.constData(), dpb->getBufferLength(&st),
                                                         dpb->getBuffer(&st))
                                  : prov->attachDatabase(&st, bytes.constData(), dpb->getBufferLength(&st),
                                                         dpb->getBuffer(&st));
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
    } catch (const FbException& e) {
        raise(e);
    }
}

bool FbConnection::namesLocalFile(const QString& database)
{
    return DatabaseAddress::parse(database).isLocal();
}

void FbConnection::close()
{
    if (!m_attachment)
        return;
    // Emitted before detaching, so prepared statements can free themselves while the attachment
    // still exists.
    Q_EMIT aboutToClose();
    IAttachment* att = m_attachment;
    // Cleared before detaching, so the connection counts as closed even when the detach fails; in
    // that case the interface is released and the error raised.
    m_attachment = nullptr;
    try {
        Status st;
        att->detach(&st);
    } catch (const FbException& e) {
        att->release();
        raise(e);
    }
}

void FbConnection::dropDatabase()
{
    requireOpen();
    // Statements are told to free themselves first, as in close. On failure the attachment stays
    // open.
    Q_EMIT aboutToClose();
    try {
        Status st;
        m_attachment->dropDatabase(&st);
        m_attachment = nullptr; // released by the engine with the database
    } catch (const FbException& e) {
        raise(e);
    }
}

void FbConnection::requireOpen() const
{
    if (!m_attachment)
        throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
}

void FbConnection::executeDirect(const QString& sql)
{
    // The transaction's constructor throws when the connection is not open. Marking it as written
    // makes its commit call the after-write hook. If execute fails, raise throws and the
    // transaction's destructor rolls back.
    FbTransaction tr(*this);
    tr.m_wrote = true;
    try {
        Status st;
        m_attachment->execute(&st, tr.handle(), 0, sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr,
                              nullptr);
    } catch (const FbException& e) {
        raise(e);
    }
    tr.commit();
}

// A prepared statement with its input message, released when done.
struct FbConnection::Prepared {
    Ref<IStatement> statement;
    InputBinder input;
};

template <typename F>
auto FbConnection::run(const QString& sql, const SqlParams& params, FbTransaction* transaction, F&& body)
{
    // A transaction given by the caller is neither committed nor rolled back here; an own one is
    // committed only after the body succeeds, and an exception leaves it to the rollback in its
    // destructor.
    requireOpen();
    std::optional<FbTransaction> own;
    if (!transaction)
        transaction = &own.emplace(*this);
    // The result type is whatever the body returns, default-constructed so it exists outside the
    // try block.
    decltype(body(std::declval<Status&>(), std::declval<Prepared&>(), transaction)) result{};
    try {
        Status st;
        // The statement is parsed and prepared on every call, and freed at the end of the call.
        const ParsedSql parsed = parseNamedParams(sql);
        Prepared p;
        p.statement.p = m_attachment->prepare(&st, transaction->handle(), 0, parsed.sql.toUtf8().constData(), 3,
                                              IStatement::PREPARE_PREFETCH_METADATA);
        p.input.bind(st, p.statement.get(), parsed.names, params);
        result = body(st, p, transaction);
        // On an exception before this point, Ref releases the statement instead of freeing it.
        p.statement->free(&st);
        p.statement.take();
    } catch (const FbException& e) {
        raise(e);
    }
    if (own)
        own->commit();
    return result;
}

ResultSet FbConnection::select(const QString& sql, const SqlParams& params, FbTransaction* transaction)
{
    // Blobs are read inside the body, while the transaction is still open.
    return run(sql, params, transaction, [this](Status& st, Prepared& p, FbTransaction* tr) {
        return readAll(st, p.statement.get(), p.input, m_attachment, tr->handle());
    });
}

bool FbRowView::isNull(int column) const
{
    // Non-zero indicator means null; the value bytes are then not meaningful.
    return *reinterpret_cast<const short*>(m_buffer + m_layout[size_t(column)].nullOffset) != 0;
}

int FbRowView::scale(int column) const
{
    return m_layout[size_t(column)].scale;
}

qint64 FbRowView::integer(int column) const
{
    // Returns the raw stored integer without applying the scale; scale() gives it to the caller.
    const ColumnLayout& c = m_layout[size_t(column)];
    const unsigned char* p = m_buffer + c.offset;
    switch (c.type) {
    case SQL_SHORT: return *reinterpret_cast<const short*>(p);
    case SQL_LONG: return *reinterpret_cast<const ISC_LONG*>(p);
    case SQL_INT64: return *reinterpret_cast<const ISC_INT64*>(p);
    default: throw DbError(QStringLiteral("A coluna %1 não é um número exato.").arg(column + 1));
    }
}

qint64 FbRowView::julianDay(int column) const
{
    const ColumnLayout& c = m_layout[size_t(column)];
    if (c.type != SQL_TYPE_DATE)
        throw DbError(QStringLiteral("A coluna %1 não é uma data.").arg(column + 1));
    // Days from 17 November 1858, Julian day 2400001.
    return qint64(*reinterpret_cast<const ISC_DATE*>(m_buffer + c.offset)) + 2400001;
}

QByteArrayView FbRowView::bytes(int column) const
{
    const ColumnLayout& c = m_layout[size_t(column)];
    const char* p = reinterpret_cast<const char*>(m_buffer + c.offset);
    // Both views point into the row buffer, which the next fetch overwrites; they are only valid
    // during the onRow call.
    if (c.type == SQL_VARYING)
        return QByteArrayView(p + 2, *reinterpret_cast<const unsigned short*>(p));
    if (c.type != SQL_TEXT)
        throw DbError(QStringLiteral("A coluna %1 não é um texto.").arg(column + 1));
    // CHAR values lose their padding blanks here, at byte level, unlike decode, which keeps them
    // to the column width.
    qsizetype n = c.length;
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return QByteArrayView(p, n);
}

QVariant FbRowView::value(int column) const
{
    // Blobs need the attachment: not read here (see selectEach).
    if (m_layout[size_t(column)].type == SQL_BLOB)
        return {};
    // No attachment or transaction is passed, which is why blobs were turned away above.
    return decode(m_status, m_layout[size_t(column)], m_buffer, nullptr, nullptr);
}

void FbConnection::selectEach(const QString& sql, const SqlParams& params, FbTransaction* transaction,
                              const std::function<void(const FbRowView&)>& onRow)
{
    // Rows are handed to onRow one at a time, without collecting them. The statement must have a
    // cursor, since openCursor is called unconditionally.
    run(sql, params, transaction, [&onRow](Status& st, Prepared& p, FbTransaction* tr) {
        Ref<IMessageMetadata> outMeta(p.statement->getOutputMetadata(&st));
        std::vector<unsigned char> row(outMeta->getMessageLength(&st));
        const std::vector<ColumnLayout> layout = layoutOf(st, outMeta.get());
        const FbRowView view(layout, row.data(), st);
        Ref<IResultSet> cursor(
            p.statement->openCursor(&st, tr->handle(), p.input.metadata(), p.input.data(), outMeta.get(), 0));
        while (cursor->fetchNext(&st, row.data()) == IStatus::RESULT_OK)
            onRow(view);
        cursor->close(&st);
        cursor.take();
        // run needs a result type; the value is unused.
        return 0;
    });
}

qint64 FbConnection::execute(const QString& sql, const SqlParams& params, FbTransaction* transaction)
{
    return run(sql, params, transaction, [](Status& st, Prepared& p, FbTransaction* tr) {
        // Marks the transaction as written before executing, so its commit runs the after-write
        // hook.
        tr->m_wrote = true;
        p.statement->execute(&st, tr->handle(), p.input.metadata(), p.input.data(), nullptr, nullptr);
        // The count of rows inserted, updated or deleted.
        return qint64(p.statement->getAffectedRecords(&st));
    });
}

FbTransaction::FbTransaction(FbConnection& connection, Isolation isolation) : m_connection(connection)
{
    // Both constructors refuse a closed connection before touching the engine.
    if (!connection.isOpen())
        throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    try {
        Status st;
        m_handle = startTransaction(st, connection.attachment(), isolation);
    } catch (const FbException& e) {
        raise(e);
    }
}

FbTransaction::FbTransaction(FbConnection& connection, const QStringList& protectedRead, int lockTimeoutSeconds)
    : m_connection(connection)
{
    if (!connection.isOpen())
        throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    try {
        Status st;
        m_handle = startTransaction(st, connection.attachment(), Isolation::ReadCommitted, protectedRead,
                                    lockTimeoutSeconds);
    } catch (const FbException& e) {
        raise(e);
    }
}

FbTransaction::~FbTransaction()
{
    // An unfinished transaction is rolled back; errors are swallowed because a destructor cannot
    // throw.
    if (m_handle) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void FbTransaction::commit()
{
    if (!m_handle)
        return;
    ITransaction* t = m_handle;
    try {
        Status st;
        t->commit(&st);
        // The handle is cleared only after success. A failed commit keeps it, so a later rollback
        // or the destructor still ends the transaction.
        m_handle = nullptr;
    } catch (const FbException& e) {
        raise(e);
    }
    // The hook runs after the commit and only for transactions that wrote.
    if (m_wrote && m_connection.m_afterWriteCommit)
        m_connection.m_afterWriteCommit();
}

void FbTransaction::rollback()
{
    if (!m_handle)
        return;
    ITransaction* t = m_handle;
    // Cleared first, so a failed rollback is never tried again; the interface is released and the
    // error raised.
    m_handle = nullptr;
    try {
        Status st;
        t->rollback(&st);
    } catch (const FbException& e) {
        t->release();
        raise(e);
    }
}

// ---- FbStatement

struct FbStatement::Impl {
    // A QPointer, so a destroyed connection reads as null in check instead of dangling.
    QPointer<FbConnection> connection;
    QStringList names;
    Ref<IStatement> statement;
    InputBinder input;
    // The aboutToClose link, cut in the destructor so a closing connection never calls into a
    // freed Impl.
    QMetaObject::Connection closing;

    ~Impl()
    {
        QObject::disconnect(closing);
        free();
    }
    // Frees the engine's statement while its attachment is still there.
    void free() noexcept
    {
        if (!statement.get())
            return;
        try {
            Status st;
            statement->free(&st);
            statement.take();
        } catch (...) {
            // If the engine refuses to free the statement, the interface is still released.
            statement.reset(nullptr);
        }
    }
    void check(FbTransaction* transaction) const
    {
        // A statement freed by the connection's closing, or a connection closed or gone, all give
        // the not-open error.
        if (!connection || !connection->isOpen() || !statement.get())
            throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
        checkTransaction(transaction);
    }
    void checkTransaction(FbTransaction* transaction) const
    {
        if (transaction && &transaction->connection() != connection.data())
            throw DbError(QStringLiteral("A transação é de outra conexão."));
    }
};

FbStatement FbConnection::prepare(const QString& sql, FbTransaction* transaction)
{
    return FbStatement(*this, sql, transaction);
}

FbStatement::FbStatement(FbConnection& connection, const QString& sql, FbTransaction* transaction)
    : d(std::make_unique<Impl>())
{
    connection.requireOpen();
    d->connection = &connection;
    d->checkTransaction(transaction);
    std::optional<FbTransaction> own;
    // With no transaction given, an own one serves only the prepare and is rolled back when the
    // constructor returns.
    if (!transaction)
        transaction = &own.emplace(connection);
    const ParsedSql parsed = parseNamedParams(sql);
    d->names = parsed.names;
    // A reused binder gives texts spare room, so repeated runs with texts of different lengths
    // seldom need a new layout.
    d->input.reused = true;
    try {
        Status st;
        d->statement.reset(connection.attachment()->prepare(&st, transaction->handle(), 0,
                                                            parsed.sql.toUtf8().constData(), 3,
                                                            IStatement::PREPARE_PREFETCH_METADATA));
    } catch (const FbException& e) {
        raise(e);
    }
    // The lambda holds the Impl pointer rather than this. The Impl stays at one address while the
    // FbStatement is moved, so the link stays valid.
    Impl* impl = d.get();
    d->closing = QObject::connect(&connection, &FbConnection::aboutToClose, [impl] { impl->free(); });
}

FbStatement::~FbStatement() = default;
FbStatement::FbStatement(FbStatement&&) noexcept = default;
FbStatement& FbStatement::operator=(FbStatement&&) noexcept = default;

qint64 FbStatement::execute(const SqlParams& params, FbTransaction* transaction)
{
    // Checks the connection and that the given transaction belongs to it. Without one, an own
    // transaction is committed after success and rolled back by its destructor on failure.
    d->check(transaction);
    std::optional<FbTransaction> own;
    if (!transaction)
        transaction = &own.emplace(*d->connection);
    qint64 touched = 0;
    try {
        Status st;
        d->input.bind(st, d->statement.get(), d->names, params);
        transaction->m_wrote = true;
        d->statement->execute(&st, transaction->handle(), d->input.metadata(), d->input.data(), nullptr, nullptr);
        touched = qint64(d->statement->getAffectedRecords(&st));
    } catch (const FbException& e) {
        raise(e);
    }
    if (own)
        own->commit();
    return touched;
}

ResultSet FbStatement::select(const SqlParams& params, FbTransaction* transaction)
{
    // The same transaction handling as execute, but rows are read with readAll and the transaction
    // is never marked as written.
    d->check(transaction);
    std::optional<FbTransaction> own;
    if (!transaction)
        transaction = &own.emplace(*d->connection);
    ResultSet result;
    try {
        Status st;
        d->input.bind(st, d->statement.get(), d->names, params);
        result = readAll(st, d->statement.get(), d->input, d->connection->attachment(), transaction->handle());
    } catch (const FbException& e) {
        raise(e);
    }
    if (own)
        own->commit();
    return result;
}
