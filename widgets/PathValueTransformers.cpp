#include "PathValueTransformers.h"

#include "NSStringToFileNameTransformer.h"
#include "URLToDisplayNameArrayTransformer.h"
#include "URLToDisplayNameTransformer.h"
#include "URLToFileNameTransformer.h"
#include "existingFilePathColorTransformer.h"
#include "fullPathToDisplayNameTransformer.h"
#include "pathToDisplayNameArrayTransformer.h"
#include "pathToDisplayNameBoldTransformer.h"
#include "pathToDisplayNameColorTransformer.h"
#include "pathToDisplayNameItalicTransformer.h"
#include "pathToDisplayNameTransformer.h"
#include "pathToURLTransformer.h"
#include "urlToPathTransformer.h"

#include <memory>

namespace {

template<typename... Transformers>
struct TransformerList
{
};

using PathTransformers = TransformerList<pathToDisplayNameTransformer, fullPathToDisplayNameTransformer,
                                         pathToDisplayNameArrayTransformer, pathToDisplayNameColorTransformer,
                                         pathToDisplayNameItalicTransformer, pathToDisplayNameBoldTransformer,
                                         existingFilePathColorTransformer, NSStringToFileNameTransformer,
                                         URLToFileNameTransformer, URLToDisplayNameTransformer,
                                         URLToDisplayNameArrayTransformer, urlToPathTransformer, pathToURLTransformer>;

template<typename... Transformers>
void registerEach(TransformerList<Transformers...>)
{
    (ValueTransformer::setValueTransformer(std::make_shared<Transformers>(), Transformers::name()), ...);
}

template<typename... Transformers>
QStringList namesOf(TransformerList<Transformers...>)
{
    return {Transformers::name()...};
}

} // namespace

void PathValueTransformers::registerAll()
{
    registerEach(PathTransformers{});
}

QStringList PathValueTransformers::names()
{
    return namesOf(PathTransformers{});
}
