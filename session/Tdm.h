#pragma once
// The data module: the one connection, the shared query, the company list,
// the signed-in user's row and the session of the run.

#include "session/AppConfig.h"
#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/FbConnection.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"

#include <QObject>

class Tdm : public QObject {
    Q_OBJECT
public:
    // `folder` is where Config.ini lives: the executable's folder.
    explicit Tdm(const QString& folder, QObject* parent = nullptr);
    ~Tdm() override;

    // Start of the run: Config.ini, file check, connection, structure
    // upgrade, company list. Shows the error box and asks the application to
    // end on failure; returns false then.
    bool DataModuleCreate();

    int GerarNovoID(const QString& generatorName);
    bool Autenticar(const QString& login, const QString& senha);
    void Reconectar();

    // Whether the sign-in name belongs to a user without a password (a
    // professional who never uses the computer): such a user never signs in.
    bool UsuarioSemSenha(const QString& login);
    // Whether the first-run user PADRAO still signs in with its factory password.
    bool UsuarioPadraoDisponivel();

    AppConfig& config() { return m_config; }

    FbConnection* Conexao;
    SqlQuery* sqlBusca;
    SqlQuery* sqlEmpresa;
    Provider* dspEmpresa;
    ClientDataSet* cdsEmpresa;
    SqlQuery* sqlUsuario;
    Provider* dspUsuario;
    ClientDataSet* cdsUsuario;
    DataSource* dtsEmpresa;

    int ID_Usuario_Logado = 0;
    int ID_empresa_Logada = 0;

    static const QString LoginPadrao;  // "PADRAO"
    static const QString SenhaPadrao;  // "8062"

private:
    struct UsuarioLido {
        bool encontrado = false;
        int id = 0;
        QString senha;
        bool inativo = false;
    };
    UsuarioLido lerUsuario(const QString& login);
    void ConexaoBeforeConnect();
    AppConfig m_config;
};

// The instance of the run.
extern Tdm* dm;
