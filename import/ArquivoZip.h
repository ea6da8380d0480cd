#pragma once
// Reading the parts of a ZIP file (an XLSX workbook), each as a stream that
// inflates as it is read, so a large part is never held whole. Our own small
// reader over zlib: QuaZip's copy of minizip exports the same symbols as the
// system minizip that libxlsxwriter (the spreadsheet export) calls, and the
// two cannot live in one program.

#include <QIODevice>
#include <QStringList>

#include <memory>

namespace Importacao {

class ArquivoZip {
public:
    // False when the file is not a ZIP that can be read (no central
    // directory, a ZIP64 or split archive, damaged entries).
    bool abrir(const QString& caminho);
    QStringList nomes() const;
    bool contem(const QString& nome) const;
    // The part as a read-only device (stored or deflated); null when the
    // part is missing or uses another compression.
    std::unique_ptr<QIODevice> abrirParte(const QString& nome) const;
    // Uncompressed size the directory gives for the part.
    qint64 tamanho(const QString& nome) const;

private:
    struct Entrada {
        QString nome;
        quint16 metodo = 0;
        quint32 compactado = 0;
        quint32 tamanho = 0;
        quint32 deslocamento = 0;
    };
    const Entrada* achar(const QString& nome) const;
    QString m_caminho;
    QVector<Entrada> m_entradas;
};

} // namespace Importacao
