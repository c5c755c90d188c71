export { mulberry32, randomSource, toSeedState, type RandomSource } from './mulberry32';
export { shuffleList } from './shuffleList';
export { canShuffleOptions, optionPlainText, refersToOtherOptions, shuffleQuestionOptions } from './optionRule';
export { shuffleContent, type ShuffleSwitches } from './shuffleContent';
export { shuffleSeedFor, shuffleSwitchesFor } from './shuffleSwitches';
export { freshResponses, restoredResponses, type SavedAnswer } from './responseRecords';
export { changedAtHere, newerHere, resumeAnswers, type LocalCopy, type ServerCopy } from './resumeAnswers';
