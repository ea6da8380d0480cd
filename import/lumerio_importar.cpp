// lumerio-importar: customers, suppliers or products from a CSV, XLSX or
// vCard file, without windows, with the same checks and verdicts as the
// import screen.
//   lumerio-importar [--config Config.ini] clientes|fornecedores|produtos ARQUIVO
//                    [--planilha NOME] [--mapa COLUNA=CAMPO ...] [--preencher-vazios] [--simular]
// Exit: 0 every good row imported (and none with errors), 1 some rows had
// errors (the good ones were imported), 2 the file (or the command) could
// not be read, 3 the database refused the import (nothing written).

#include "db/EstruturaImportacao.h"
#include "data/FbConnection.h"
#include "data/MotorEmbarcado.h"
#include "import/GravacaoImportacao.h"
#include "import/LeitorArquivo.h"
#include "session/AppConfig.h"
#include "session/AppPaths.h"
#include "agenda/LembreteRegras.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace Importacao;

namespace {

const char* const Uso =
    "Uso:\n"
    "  lumerio-importar [--config Config.ini] clientes|fornecedores|produtos ARQUIVO\n"
    "                   [--planilha NOME] [--mapa COLUNA=CAMPO ...] [--preencher-vazios] [--simular]\n"
    "ARQUIVO: .csv (separador ; , ou tabulação), .xlsx ou .vcf (só clientes e fornecedores).\n"
    "--mapa: a COLUNA pelo título ou pelo número (1 é a primeira) e o CAMPO do cadastro\n"
    "        (FANTASIA, TELEFONE, CNPJ, EMAIL, DESCRICAO, VALORUNIT, EAN...) ou IGNORAR.\n"
    "--preencher-vazios: os já cadastrados recebem os campos que estão vazios no cadastro.\n"
    "--simular: mostra os vereditos sem gravar nada.\n"
    "Saída: 0 tudo importado; 1 linhas com erro ficaram de fora; 2 arquivo ilegível ou\n"
    "comando errado; 3 o banco recusou a importação (nada foi gravado).\n";

struct Pedido {
    QString config;
    QString cadastro;
    QString arquivo;
    QString planilha;
    QStringList mapas;
    bool simular = false;
    bool preencher = false;
    bool valido = false;
};

Pedido lerArgumentos(const QStringList& args)
{
    Pedido p;
    QStringList posicionais;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--config") && i + 1 < args.size())
            p.config = args[++i];
        else if (a == QLatin1String("--planilha") && i + 1 < args.size())
            p.planilha = args[++i];
        else if (a == QLatin1String("--mapa") && i + 1 < args.size()) {
            // "--mapa a=B c=D" and "--mapa a=B --mapa c=D" alike
            while (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")) && args[i + 1].contains(QLatin1Char('=')))
                p.mapas << args[++i];
        } else if (a == QLatin1String("--simular"))
            p.simular = true;
        else if (a == QLatin1String("--preencher-vazios"))
            p.preencher = true;
        else if (a.startsWith(QLatin1String("--")))
            return p;
        else
            posicionais << a;
    }
    if (posicionais.size() != 2)
        return p;
    p.cadastro = posicionais[0];
    p.arquivo = posicionais[1];
    p.valido = true;
    return p;
}

// Applies "COLUNA=CAMPO" to the guessed map; the reason when it can't.
QString aplicarMapa(Cadastro c, const QStringList& cabecalho, const QString& regra, QStringList& mapa)
{
    const int igual = int(regra.lastIndexOf(QLatin1Char('=')));
    const QString coluna = regra.left(igual).trimmed();
    const QString campo = regra.mid(igual + 1).trimmed().toUpper();
    int indice = -1;
    bool numero = false;
    const int n = coluna.toInt(&numero);
    if (numero && n >= 1 && n <= cabecalho.size())
        indice = n - 1;
    for (int i = 0; i < cabecalho.size() && indice < 0; ++i)
        if (tituloNormalizado(cabecalho[i]) == tituloNormalizado(coluna))
            indice = i;
    if (indice < 0)
        return QStringLiteral("a coluna \"%1\" não existe no arquivo").arg(coluna);
    if (campo == QLatin1String("IGNORAR")) {
        mapa[indice].clear();
        return {};
    }
    const CampoDestino* d = campoPeloNome(c, campo);
    if (!d)
        return QStringLiteral("o campo \"%1\" não existe no cadastro de %2").arg(campo, nomeDoCadastro(c));
    for (QString& m : mapa)
        if (m == d->nome)
            m.clear();
    mapa[indice] = d->nome;
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    MotorEmbarcado::preparar();
    // The engine is shut down when `app` goes, after everything below.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const Pedido pedido = lerArgumentos(app.arguments());
    const std::optional<Cadastro> cadastro = cadastroPeloNome(pedido.cadastro);
    if (!pedido.valido || !cadastro) {
        err << QString::fromUtf8(Uso);
        return 2;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Lumerio"));
    const QString pasta = AppPaths::toolConfigFolder(pedido.config);
    if (pasta.isEmpty()) {
        err << "Erro: o arquivo de configuração deve se chamar Config.ini: " << pedido.config << "\n";
        return 2;
    }
    const AppConfig config(pasta);
    if (!config.exists()) {
        err << "Erro: arquivo de configuração não encontrado: " << config.path() << "\n";
        return 2;
    }

    TabelaLida tabela;
    try {
        tabela = lerArquivo(pedido.arquivo, pedido.planilha,
                            [](const QString& t) { return !Lembrete::normalizarTelefone({}, t).isEmpty(); });
    } catch (const ErroLeitura& e) {
        err << "Erro: " << e.mensagem() << "\n";
        return 2;
    }
    QStringList mapa = adivinharMapa(*cadastro, tabela.cabecalho);
    for (const QString& regra : pedido.mapas) {
        const QString erro = aplicarMapa(*cadastro, tabela.cabecalho, regra, mapa);
        if (!erro.isEmpty()) {
            err << "Erro em --mapa " << regra << ": " << erro << "\n";
            return 2;
        }
    }
    out << "Arquivo: " << QFileInfo(pedido.arquivo).fileName() << " (" << tabela.formato << ")\n";
    for (int i = 0; i < tabela.cabecalho.size(); ++i)
        out << "Coluna " << (i + 1) << " \"" << tabela.cabecalho[i] << "\": "
            << (mapa[i].isEmpty() ? QStringLiteral("IGNORAR") : mapa[i]) << "\n";

    FbConnection conexao;
    conexao.setDatabase(config.databasePath());
    conexao.setUserName(config.userName());
    conexao.setPassword(config.password());
    try {
        conexao.open();
        if (!pedido.simular)
            EstruturaImportacao::criarFaltantes(conexao);
        const Previa previa = analisar(*cadastro, tabela, mapa, lerExistentes(*cadastro, conexao));
        for (const LinhaAnalisada& l : previa.linhas)
            out << "Linha " << l.numero << ": " << textoDoVeredito(l) << "\n";
        out << "Novos: " << previa.novos << "; já cadastrados: " << previa.jaCadastrados
            << "; com erro: " << previa.comErro << "\n";
        if (pedido.simular) {
            out << "Simulação: nada foi gravado.\n";
        } else {
            const ResultadoGravacao r =
                gravar(previa, pedido.preencher ? Duplicados::PreencherVazios : Duplicados::Pular, conexao,
                       pedido.arquivo, 0);
            out << "Importados: " << r.inseridos;
            if (pedido.preencher)
                out << "; atualizados: " << r.atualizados;
            out << "\n";
        }
        return previa.comErro > 0 ? 1 : 0;
    } catch (const std::exception& e) {
        err << "Erro: " << QString::fromStdString(e.what()) << "\nNada foi gravado.\n";
        return 3;
    }
}
