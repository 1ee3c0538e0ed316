/*
 * Asks the shared store for its connection when the single instance is first created.
 */
#include "CameraFavManagedObject.h"

#include "CoreDataManager.h"

CameraFavManagedObject& CameraFavManagedObject::shared()
{
    static CameraFavManagedObject object;
    return object;
}

CameraFavManagedObject::CameraFavManagedObject()
{
    CoreDataManager::shared().persistentContainer();
}
