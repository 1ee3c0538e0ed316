#pragma once

#include <QSqlDatabase>
#include <QSqlError>

// One write on the store: begun on creation, rolled back on destruction unless commit() succeeded, so an
// operation that fails half-way leaves no partial rows behind.
class StoreTransaction {
public:
    explicit StoreTransaction(QSqlDatabase db)
        : m_db(std::move(db))
        , m_open(m_db.isOpen() && m_db.transaction())
    {
    }
    ~StoreTransaction()
    {
        if (m_open)
            m_db.rollback();
    }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        if (m_db.commit())
            return true;
        m_db.rollback();
        return false;
    }
    QString lastError() const { return m_db.lastError().text(); }

private:
    QSqlDatabase m_db;
    bool m_open;
};
