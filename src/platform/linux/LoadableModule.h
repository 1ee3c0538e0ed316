#pragma once

#include <QString>

// Owns one loaded shared module (dlopen). Its symbols stay private to it; the module is never unloaded, since
// libraries it brings in (a web engine, OpenCV) keep threads and handlers that outlive any close.
class LoadableModule {
public:
    LoadableModule() = default;
    ~LoadableModule();
    LoadableModule(LoadableModule&& other) noexcept;
    LoadableModule& operator=(LoadableModule&& other) noexcept;
    LoadableModule(const LoadableModule&) = delete;
    LoadableModule& operator=(const LoadableModule&) = delete;

    // Loads path with every symbol bound at once; on failure the module is empty and error says why.
    static LoadableModule open(const QString& path, QString* error);

    bool isLoaded() const { return m_handle != nullptr; }
    // The address of an exported symbol, or nullptr (error says why).
    void* symbol(const char* name, QString* error) const;

private:
    void* m_handle = nullptr;
};
