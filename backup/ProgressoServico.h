#pragma once
// Reads the engine's verbose lines of a backup or restore into what a
// progress bar shows: the tables are all named before their data is
// copied, so the count of tables is known when the copying starts.

#include <QString>

class ProgressoServico {
public:
    // Takes one line; true when the figures changed.
    bool ler(const QString& linha);

    int tabelasTotal() const { return m_total; }
    int tabelasFeitas() const { return m_feitas; }
    QString tabelaAtual() const { return m_atual; }
    qint64 registros() const { return m_registros; }
    // 0..100 over the tables' data; the names and structure count for nothing.
    int percentual() const;
    // "Copiando a tabela PARCELA (3 de 14): 30.000 registros".
    QString texto(bool restaurando) const;

private:
    int m_total = 0;
    int m_feitas = 0;
    QString m_atual;
    qint64 m_registros = 0;
    bool m_dados = false;
};
