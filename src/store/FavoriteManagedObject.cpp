/*
 * Creates the shared object on first use, and its construction opens the store.
 */
#include "FavoriteManagedObject.h"

#include "CoreDataManager.h"

FavoriteManagedObject& FavoriteManagedObject::shared()
{
    static FavoriteManagedObject object;
    return object;
}

FavoriteManagedObject::FavoriteManagedObject()
{
    CoreDataManager::shared().persistentContainer();
}
