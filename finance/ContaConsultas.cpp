#include "finance/ContaConsultas.h"

namespace ContaConsultas {

namespace {
const char* const kColunas =
    "SELECT C.ID, C.DESCRICAO, C.DATA, C.VALOR, C.VALOR_EM_ABERTO, C.ID_EMPRESA, C.ID_PEDIDO, C.TIPO, C.ORIGEM, ";

QString receber(const QString& extra, const QString& where, const QString& order)
{
    return QString::fromLatin1(kColunas) + extra
           + QStringLiteral("CLI.FANTASIA ||' - '|| CLI.RAZAOSOCIAL AS CLIENTE\n"
                            "FROM CONTA C\n"
                            "LEFT JOIN PEDIDO P ON P.ID = C.ID_PEDIDO AND P.ID_CLIENTE = C.ID_EMPRESA\n"
                            // The order joins only when its customer is the account's
                            // counterpart, so "the order's customer, or the counterpart of
                            // a customer account" is the counterpart in both cases; said
                            // this way the customer's key is used.
                            "LEFT JOIN CLIENTE CLI ON CLI.ID = C.ID_EMPRESA AND (P.ID IS NOT NULL OR "
                            "C.ORIGEM = 'CLI')\n")
           + where + order;
}

QString pagar(const QString& extra, const QString& where, const QString& order)
{
    return QString::fromLatin1(kColunas) + extra
           + QStringLiteral("FO.FANTASIA ||' - '|| FO.RAZAOSOCIAL AS CLIENTE\n"
                            "FROM CONTA C\n"
                            "LEFT JOIN FORNECEDOR FO ON FO.ID = C.ID_EMPRESA AND C.ORIGEM = 'FOR'\n")
           + where + order;
}

FieldDef campo(const char* name, FieldType type, int size = 0, bool currency = false, bool required = false)
{
    return FieldDef::make(QString::fromLatin1(name), type, size, currency, required);
}
} // namespace

QString listaReceber()
{
    return receber({}, QStringLiteral("WHERE C.TIPO = 'R'\n"), QStringLiteral("ORDER BY C.ID"));
}

QString listaPagar()
{
    return pagar({}, QStringLiteral("WHERE C.TIPO = 'P'\n"), QStringLiteral("ORDER BY C.ID"));
}

QString contaReceber()
{
    return receber(QStringLiteral("C.ID_EMP, C.CONDPAGTO, "), QStringLiteral("WHERE C.ID = :ID"), {});
}

QString contaPagar()
{
    return pagar(QStringLiteral("C.ID_EMP, C.CONDPAGTO, "), QStringLiteral("WHERE C.ID = :ID"), {});
}

QString parcelas()
{
    return QStringLiteral("SELECT * FROM PARCELA WHERE ID_CONTA = :ID_CONTA ORDER BY DATA_VENC");
}

QVector<FieldDef> camposLista()
{
    return {campo("ID", FieldType::Integer, 0, false, true),
            campo("DESCRICAO", FieldType::String, 100),
            campo("DATA", FieldType::Date),
            campo("VALOR", FieldType::Decimal, 0, true),
            campo("VALOR_EM_ABERTO", FieldType::Decimal, 0, true),
            campo("ID_EMPRESA", FieldType::Integer),
            campo("ID_PEDIDO", FieldType::Integer),
            campo("TIPO", FieldType::FixedString, 1),
            campo("ORIGEM", FieldType::FixedString, 3),
            campo("CLIENTE", FieldType::String, 153)};
}

QVector<FieldDef> camposConta()
{
    QVector<FieldDef> f = camposLista();
    f.append(campo("CONDPAGTO", FieldType::String, 200));
    f.append(campo("ID_EMP", FieldType::Integer));
    return f;
}

QVector<FieldDef> camposParcela()
{
    return {campo("ID", FieldType::Integer, 0, false, true),
            campo("ID_CONTA", FieldType::Integer),
            campo("VALOR", FieldType::Decimal, 0, true),
            campo("VALOR_PAGO", FieldType::Decimal, 0, true),
            campo("DATA_VENC", FieldType::Date),
            campo("DATA_PAGTO", FieldType::Date),
            campo("STATUS", FieldType::FixedString, 2),
            campo("TIPO_RECEBIMENTO", FieldType::String, 20)};
}

} // namespace ContaConsultas
