// The demo school: accounts, exams, papers, a question bank and a few handed-in papers.
// Passwords are documented in exam-server/README.md and exported as DEMO for tests.
import { hashPassword } from './auth.js';
import { markPaper } from './grading.js';
import { logoPng, pngDataUrl, trianglePng } from './png.js';

const CLASS_NAMES = ['JSS 1', 'JSS 2', 'JSS 3', 'SSS 1', 'SSS 2', 'SSS 3'];

export const DEMO = Object.freeze({
  school: { id: 'school-kmc', name: 'kivra model college' },
  system: 'Nigerian System',
  classNames: CLASS_NAMES,
  students: {
    ada: {
      id: 'stu-ada',
      studentId: 'KMC001',
      password: 'ada-2026',
      firstName: 'Ada',
      lastName: 'Okafor',
      hasSeenExamGuide: false,
    },
    tunde: {
      id: 'stu-tunde',
      studentId: 'KMC002',
      password: 'tunde-2026',
      firstName: 'Tunde',
      lastName: 'Bello',
      hasSeenExamGuide: true,
    },
    chioma: {
      id: 'stu-chioma',
      studentId: 'KMC003',
      password: 'chioma-2026',
      firstName: 'Chioma',
      lastName: 'Eze',
      hasSeenExamGuide: true,
    },
    musa: {
      id: 'stu-musa',
      studentId: 'KMC004',
      password: 'musa-2026',
      firstName: 'Musa',
      lastName: 'Ibrahim',
      hasSeenExamGuide: true,
    },
    grace: {
      id: 'stu-grace',
      studentId: 'KMC005',
      password: 'grace-2026',
      firstName: 'Grace',
      lastName: 'Adeyemi',
      hasSeenExamGuide: true,
    },
    emeka: {
      id: 'stu-emeka',
      studentId: 'KMC006',
      password: 'emeka-2026',
      firstName: 'Emeka',
      lastName: 'Nwosu',
      hasSeenExamGuide: true,
    },
  },
  exams: {
    internal: {
      id: 'exam-2026-t2',
      name: 'second term examination 2026',
      types: { objective: 'type-2026-objective', theory: 'type-2026-theory' },
    },
    entrance: { id: 'exam-cee-2026', name: 'common entrance examination 2026', types: { entrance: 'type-cee-2026' } },
  },
  papers: {
    objectiveMaths: 'paper-obj-maths',
    objectiveEnglish: 'paper-obj-english',
    objectivePhysics: 'paper-obj-physics',
    theoryMaths: 'paper-th-maths',
    theoryEnglish: 'paper-th-english',
    entrance: 'paper-cee',
  },
  subjects: {
    maths: 'sub-maths',
    english: 'sub-english',
    physics: 'sub-physics',
    biology: 'sub-biology',
    entrance: 'sub-cee',
  },
  // Ten characters out of 30 (no 0/O, 1/I/L, U): about 6 × 10^14 codes, hopeless to guess at the
  // server's limit on failed attempts.
  examCode: 'CEE-RDJ57-G67P7',
  spareExamCodes: ['CEE-KKEZ4-36JVJ', 'CEE-JQPCK-85CNY', 'CEE-JXQQ8-4XFA3'],
  // Grace's handed-in papers, one for each state the results history shows.
  history: {
    released: 'session-grace-2025-t1',
    scheduled: 'session-grace-2026-mid',
    manual: 'session-grace-2026-ca1',
    scoreHidden: 'session-grace-2025-quiz',
    answersHidden: 'session-grace-2025-mock',
  },
});

const mcq = (id, question, options, answer, extra = {}) => ({
  id,
  question,
  questionType: 'MCQ',
  options,
  answer,
  points: 1,
  compulsory: true,
  difficulty: 'MEDIUM',
  ...extra,
});
const tf = (id, question, answer, extra = {}) => ({
  id,
  question,
  questionType: 'TRUE_FALSE',
  options: ['True', 'False'],
  answer,
  points: 1,
  compulsory: true,
  difficulty: 'EASY',
  ...extra,
});
const written = (id, question, modelAnswer, extra = {}) => ({
  id,
  question,
  questionType: 'SHORT_ANSWER',
  options: [],
  modelAnswer,
  points: 5,
  compulsory: true,
  difficulty: 'HARD',
  ...extra,
});
const math = (latex) => `<span data-type="inline-math" data-latex="${latex}"></span>`;

function papers(triangle) {
  return {
    objectiveMaths: [
      {
        id: 'sec-om-a',
        name: 'Section A',
        type: 'MCQ',
        instructions: '<p>Choose the correct option for each question.</p>',
        questions: [
          mcq('q-om-1', `<p>Solve for ${math('x')}: ${math('2x + 3 = 11')}</p>`, ['2', '4', '7', '8'], '4', {
            explanation: `<p>${math('2x = 8')}, so ${math('x = 4')}.</p>`,
            topic: 'algebra',
          }),
          mcq(
            'q-om-2',
            `<p>What is ${math('\\frac{3}{4} + \\frac{1}{8}')}?</p>`,
            ['<p>7/8</p>', '<p>1/2</p>', '<p>4/12</p>', '<p>5/8</p>'],
            '<p>7/8</p>',
            { topic: 'fractions' },
          ),
          mcq(
            'q-om-3',
            '<p>The right-angled triangle shown has legs 6 cm and 8 cm. How long is its hypotenuse?</p>',
            ['10 cm', '12 cm', '14 cm', '48 cm'],
            '10 cm',
            { image: triangle, explanation: `<p>${math('\\sqrt{6^2 + 8^2} = 10')}</p>`, topic: 'geometry', points: 2 },
          ),
          mcq('q-om-4', `<p>Evaluate ${math('\\sqrt{81}')}.</p>`, ['3', '9', '18', '27'], '9', { difficulty: 'EASY' }),
        ],
      },
      {
        id: 'sec-om-b',
        name: 'Section B',
        type: 'TRUE_FALSE',
        instructions: '<p>Decide whether each statement is true or false.</p>',
        questions: [
          tf('q-om-5', `<p>${math('7')} is a prime number.</p>`, 'True'),
          tf('q-om-6', `<p>The sum of the angles of a triangle is ${math('360^\\circ')}.</p>`, 'False'),
        ],
      },
      {
        id: 'sec-om-c',
        name: 'Section C',
        type: null,
        instructions: '<p>This section is for your rough work and has no questions.</p>',
        questions: [],
      },
    ],
    objectiveEnglish: [
      {
        id: 'sec-oe-a',
        name: 'Comprehension',
        type: 'MCQ',
        instructions: '<p>Read the passage and answer the questions that follow.</p>',
        passage:
          '<p>The harmattan arrived early that year. Dust hung over the town like a thin veil, and the mornings were cold enough that ' +
          'the children wrapped themselves in their fathers\u2019 wrappers on the way to school. Mama Bisi, who sold akara by the junction, ' +
          'said she had never seen the sky so pale.</p>',
        questions: [
          mcq(
            'q-oe-1',
            '<p>What season does the passage describe?</p>',
            ['The rainy season', 'The harmattan', 'The planting season', 'The dry heat'],
            'The harmattan',
          ),
          mcq(
            'q-oe-2',
            '<p>The dust is compared to</p>',
            ['a thin veil', 'a heavy cloud', 'a wrapper', 'smoke'],
            'a thin veil',
          ),
          mcq('q-oe-3', '<p>What did Mama Bisi sell?</p>', ['Bread', 'Akara', 'Wrappers', 'Oranges'], 'Akara'),
        ],
      },
    ],
    objectivePhysics: [
      {
        id: 'sec-op-a',
        name: 'Objectives',
        type: 'MCQ',
        instructions: null,
        questions: [
          mcq('q-op-1', '<p>The SI unit of force is the</p>', ['joule', 'newton', 'watt', 'pascal'], 'newton'),
          mcq(
            'q-op-2',
            `<p>A body moves ${math('100\\,\\text{m}')} in ${math('20\\,\\text{s}')}. Its average speed is</p>`,
            ['2 m/s', '5 m/s', '20 m/s', '120 m/s'],
            '5 m/s',
          ),
        ],
      },
    ],
    theoryMaths: [
      {
        id: 'sec-tm-a',
        name: 'Section A (compulsory)',
        type: 'THEORY',
        instructions: '<p>Answer this question. Show your working.</p>',
        questions: [
          written('q-tm-1', `<p>Factorise completely: ${math('x^2 - 5x + 6')}</p>`, `<p>${math('(x-2)(x-3)')}</p>`),
        ],
      },
      {
        id: 'sec-tm-b',
        name: 'Section B (electives)',
        type: 'THEORY',
        electiveAnswerCount: 2,
        instructions: '<p>Answer any two questions from this section.</p>',
        questions: [
          written(
            'q-tm-2',
            '<p>Prove that the angles opposite the equal sides of an isosceles triangle are equal.</p>',
            '<p>Congruent triangles from the bisector of the apex angle.</p>',
            { compulsory: false, questionType: 'ESSAY' },
          ),
          written(
            'q-tm-3',
            `<p>Solve the simultaneous equations ${math('x + y = 5')} and ${math('x - y = 1')}.</p>`,
            `<p>${math('x = 3, y = 2')}</p>`,
            { compulsory: false },
          ),
          written(
            'q-tm-4',
            '<p>A trader sells a radio for \u20a612,000 at a profit of 20%. Find the cost price.</p>',
            '<p>\u20a610,000</p>',
            { compulsory: false },
          ),
          written(
            'q-tm-5',
            `<p>Find the gradient of the line through ${math('(1, 2)')} and ${math('(4, 11)')}.</p>`,
            `<p>${math('3')}</p>`,
            { compulsory: false },
          ),
        ],
      },
    ],
    theoryEnglish: [
      {
        id: 'sec-te-a',
        name: 'Essay',
        type: 'ESSAY',
        instructions: '<p>Write about 250 words.</p>',
        questions: [
          written(
            'q-te-1',
            '<p>Write a letter to your friend describing your last holiday.</p>',
            '<p>Address, date, greeting, three clear paragraphs, a friendly close.</p>',
            { questionType: 'ESSAY', points: 10 },
          ),
        ],
      },
    ],
    entrance: [
      {
        id: 'sec-cee-a',
        name: 'Quantitative reasoning',
        type: 'MCQ',
        instructions: '<p>Choose the correct option.</p>',
        questions: [
          mcq('q-cee-1', '<p>What is 15 + 27?</p>', ['32', '42', '43', '52'], '42'),
          mcq('q-cee-2', '<p>Which number comes next: 2, 4, 8, 16, \u2026?</p>', ['18', '24', '32', '64'], '32'),
          tf('q-cee-3', '<p>Half of 50 is 25.</p>', 'True'),
        ],
      },
      {
        id: 'sec-cee-b',
        name: 'Verbal reasoning',
        type: 'MIXED',
        instructions: null,
        questions: [
          mcq(
            'q-cee-4',
            '<p>Choose the word closest in meaning to <em>happy</em>.</p>',
            ['sad', 'glad', 'angry', 'tired'],
            'glad',
          ),
          written(
            'q-cee-5',
            '<p>In one sentence, say why you would like to attend this school.</p>',
            '<p>Any clear, complete sentence.</p>',
            { points: 2 },
          ),
        ],
      },
    ],
  };
}

const pastPaper = (prefix) => [
  {
    id: `sec-${prefix}-a`,
    name: 'Objectives',
    type: 'MCQ',
    instructions: null,
    questions: [
      mcq(`q-${prefix}-1`, '<p>What is 12 \u00d7 12?</p>', ['124', '144', '154', '164'], '144', {
        explanation: '<p>12 \u00d7 12 = 144.</p>',
      }),
      mcq(`q-${prefix}-2`, `<p>Simplify ${math('\\frac{6}{8}')}.</p>`, ['3/4', '2/3', '6/8', '1/2'], '3/4'),
      tf(`q-${prefix}-3`, '<p>Every square is a rectangle.</p>', 'True'),
      written(
        `q-${prefix}-4`,
        '<p>Explain what a prime number is.</p>',
        '<p>A whole number above 1 whose only divisors are 1 and itself.</p>',
        { points: 3 },
      ),
    ],
  },
];

const BANK = [
  // [subject, class, topic, question, type, options, answer, explanation]
  [
    'sub-maths',
    'SSS 1',
    'fractions',
    'What is 1/2 + 1/3?',
    'MCQ',
    ['5/6', '2/5', '1/6', '3/5'],
    '5/6',
    'Common denominator 6: 3/6 + 2/6.',
  ],
  ['sub-maths', 'SSS 1', 'fractions', 'What is 2/3 of 27?', 'MCQ', ['9', '18', '21', '24'], '18', '27 ÷ 3 × 2 = 18.'],
  [
    'sub-maths',
    'SSS 1',
    'fractions',
    '3/4 is greater than 2/3.',
    'TRUE_FALSE',
    ['True', 'False'],
    'True',
    '9/12 > 8/12.',
  ],
  ['sub-maths', 'SSS 1', 'algebra', 'Solve 3x = 21.', 'MCQ', ['3', '6', '7', '18'], '7', 'Divide both sides by 3.'],
  [
    'sub-maths',
    'SSS 1',
    'algebra',
    'Expand 2(x + 4).',
    'MCQ',
    ['2x + 4', '2x + 8', 'x + 8', '2x + 6'],
    '2x + 8',
    'Multiply each term by 2.',
  ],
  [
    'sub-maths',
    'SSS 1',
    'algebra',
    'If y = 2x + 1 and x = 3, then y = 7.',
    'TRUE_FALSE',
    ['True', 'False'],
    'True',
    '2 × 3 + 1 = 7.',
  ],
  ['sub-maths', 'SSS 1', 'geometry', 'How many sides has a hexagon?', 'MCQ', ['5', '6', '7', '8'], '6', null],
  [
    'sub-maths',
    'SSS 1',
    'geometry',
    'The angles of a triangle add up to',
    'MCQ',
    ['90°', '180°', '270°', '360°'],
    '180°',
    null,
  ],
  ['sub-maths', 'SSS 1', 'geometry', 'A right angle measures 90°.', 'TRUE_FALSE', ['True', 'False'], 'True', null],
  [
    'sub-maths',
    'SSS 1',
    'statistics',
    'The mean of 2, 4 and 9 is',
    'MCQ',
    ['3', '4', '5', '15'],
    '5',
    '(2 + 4 + 9) ÷ 3 = 5.',
  ],
  ['sub-maths', 'SSS 2', 'algebra', 'Solve x² = 49 for x > 0.', 'MCQ', ['6', '7', '8', '49'], '7', null],
  ['sub-maths', 'SSS 2', 'trigonometry', 'sin 30° equals', 'MCQ', ['1/2', '√3/2', '1', '0'], '1/2', null],
  ['sub-maths', 'JSS 3', 'fractions', 'What is 1/4 of 20?', 'MCQ', ['4', '5', '10', '80'], '5', null],
  [
    'sub-english',
    'SSS 1',
    'grammar',
    'Choose the plural of "child".',
    'MCQ',
    ['childs', 'children', 'childrens', 'childes'],
    'children',
    null,
  ],
  ['sub-english', 'SSS 1', 'grammar', '"Quickly" is an adverb.', 'TRUE_FALSE', ['True', 'False'], 'True', null],
  [
    'sub-english',
    'SSS 1',
    'vocabulary',
    'The opposite of "ancient" is',
    'MCQ',
    ['old', 'modern', 'dusty', 'tall'],
    'modern',
    null,
  ],
  [
    'sub-english',
    'SSS 1',
    'vocabulary',
    'A synonym of "brave" is',
    'MCQ',
    ['timid', 'bold', 'weak', 'slow'],
    'bold',
    null,
  ],
  [
    'sub-physics',
    'SSS 1',
    'mechanics',
    'The SI unit of work is the',
    'MCQ',
    ['newton', 'joule', 'watt', 'metre'],
    'joule',
    null,
  ],
  [
    'sub-physics',
    'SSS 1',
    'mechanics',
    'Speed is distance divided by time.',
    'TRUE_FALSE',
    ['True', 'False'],
    'True',
    null,
  ],
  [
    'sub-physics',
    'SSS 1',
    'heat',
    'Water boils at sea level at',
    'MCQ',
    ['50 °C', '90 °C', '100 °C', '120 °C'],
    '100 °C',
    null,
  ],
];

export function seedDemo(db, { now = Date.now() } = {}) {
  if (db.prepare('SELECT COUNT(*) AS n FROM schools').get().n > 0) return false;
  const triangle = pngDataUrl(trianglePng());
  const content = papers(triangle);
  const S = DEMO.students;
  const insert = (table, row) => {
    const keys = Object.keys(row);
    db.prepare(`INSERT INTO ${table} (${keys.join(', ')}) VALUES (${keys.map(() => '?').join(', ')})`).run(
      ...Object.values(row),
    );
  };
  const json = (v) => JSON.stringify(v);

  db.transaction(() => {
    insert('schools', {
      id: DEMO.school.id,
      name: DEMO.school.name,
      logo: pngDataUrl(logoPng()),
      system_name: DEMO.system,
      classes_json: json(CLASS_NAMES),
      active_exam_id: DEMO.exams.internal.id,
      active_entrance_exam_id: DEMO.exams.entrance.id,
    });
    for (const [id, index, section] of [
      ['cls-jss3a', 2, 'A'],
      ['cls-sss1a', 3, 'A'],
      ['cls-sss2b', 4, 'B'],
    ]) {
      insert('classes', { id, school_id: DEMO.school.id, class_index: index, section });
    }
    const subjectNames = {
      maths: 'mathematics',
      english: 'english language',
      physics: 'physics',
      biology: 'biology',
      entrance: 'common entrance',
    };
    for (const [key, id] of Object.entries(DEMO.subjects))
      insert('subjects', { id, school_id: DEMO.school.id, name: subjectNames[key] });

    const people = [
      [S.ada, 'cls-sss1a', 'F', '2010-03-14', ['maths', 'english', 'physics', 'biology']],
      [S.tunde, 'cls-sss1a', 'M', '2010-07-02', ['maths', 'english', 'physics']],
      [S.chioma, 'cls-sss2b', 'F', '2009-11-21', ['maths', 'english']],
      [S.musa, 'cls-sss1a', 'M', '2010-01-30', ['maths', 'english', 'physics']],
      [S.grace, 'cls-sss1a', 'F', '2010-05-09', ['maths', 'english', 'physics']],
      [S.emeka, 'cls-sss1a', 'M', '2010-09-17', ['biology']],
    ];
    for (const [s, cls, sex, dob, subjects] of people) {
      insert('students', {
        id: s.id,
        school_id: DEMO.school.id,
        student_id: s.studentId,
        first_name: s.firstName,
        last_name: s.lastName,
        dob,
        sex,
        department: 'science',
        image: null,
        class_id: cls,
        password_hash: hashPassword(s.password),
        is_external: 0,
        has_seen_exam_guide: s.hasSeenExamGuide ? 1 : 0,
      });
      for (const key of subjects) insert('student_subjects', { student_id: s.id, subject_id: DEMO.subjects[key] });
    }

    // The running internal exam: two paper types.
    insert('exams', {
      id: DEMO.exams.internal.id,
      school_id: DEMO.school.id,
      name: DEMO.exams.internal.name,
      instructions:
        '<p>Answer all questions in Sections A and B. Read each question carefully.</p><p>Calculators are allowed.</p>',
      category: 'INTERNAL',
      target_class: 'SSS 1',
      cass_json: json({ id: 'cass-exam', name: 'examination' }),
      term_json: json({ id: 'term-2', name: 'second term' }),
      settings_json: json({
        timing: {
          durationMode: 'PER_STUDENT',
          lateEntryAllowed: true,
          lateEntryGracePeriod: 30,
          autoSubmitOnEnd: true,
          minBriefingWaitSecs: 10,
        },
        access: { maxAttempts: 1, allowedClasses: [{ id: 'cls-sss1a' }], excludedStudents: [{ id: S.musa.id }] },
        behavior: {
          shuffleQuestions: true,
          shuffleOptions: true,
          showOneQuestionAtATime: true,
          allowBackNavigation: true,
        },
        grading: { releaseMode: 'IMMEDIATE', showScore: true, showCorrectAnswers: true, showStudentAnswers: true },
        security: {
          preventTabSwitch: true,
          preventCopyPaste: true,
          fullscreenMode: false,
          trackFocusLoss: true,
          maxViolations: 5,
          autoSubmitOnViolation: true,
        },
      }),
    });
    insert('exam_types', {
      id: DEMO.exams.internal.types.objective,
      exam_id: DEMO.exams.internal.id,
      type: 'objective paper',
      time_allowed: 3600,
      position: 1,
      settings_json: json({
        navigation: { allowBackNavigation: true, showOneQuestionAtATime: true },
        randomization: { shuffleSubjects: false, shuffleSections: false, shuffleQuestions: true, shuffleOptions: true },
        submission: { autoSubmitOnTimeUp: true },
      }),
    });
    insert('exam_types', {
      id: DEMO.exams.internal.types.theory,
      exam_id: DEMO.exams.internal.id,
      type: 'theory paper',
      time_allowed: 5400,
      position: 2,
      settings_json: json({
        navigation: { allowBackNavigation: true, showOneQuestionAtATime: false },
        randomization: {
          shuffleSubjects: false,
          shuffleSections: false,
          shuffleQuestions: false,
          shuffleOptions: false,
        },
        submission: { autoSubmitOnTimeUp: true },
      }),
    });
    const paperRows = [
      [
        DEMO.papers.objectiveMaths,
        DEMO.exams.internal.types.objective,
        'sub-maths',
        'paper 1',
        content.objectiveMaths,
        1,
      ],
      [
        DEMO.papers.objectiveEnglish,
        DEMO.exams.internal.types.objective,
        'sub-english',
        'paper 1',
        content.objectiveEnglish,
        2,
      ],
      [
        DEMO.papers.objectivePhysics,
        DEMO.exams.internal.types.objective,
        'sub-physics',
        'general paper',
        content.objectivePhysics,
        3,
      ],
      [DEMO.papers.theoryMaths, DEMO.exams.internal.types.theory, 'sub-maths', 'paper 2', content.theoryMaths, 1],
      [DEMO.papers.theoryEnglish, DEMO.exams.internal.types.theory, 'sub-english', 'paper 2', content.theoryEnglish, 2],
    ];

    // The running entrance exam for walk-up candidates.
    insert('exams', {
      id: DEMO.exams.entrance.id,
      school_id: DEMO.school.id,
      name: DEMO.exams.entrance.name,
      instructions: '<p>Welcome. Answer every question. You have 45 minutes.</p>',
      category: 'ENTRANCE',
      target_class: 'JSS 1',
      cass_json: null,
      term_json: json({ id: 'term-2', name: 'second term' }),
      settings_json: json({
        timing: { minBriefingWaitSecs: 10, autoSubmitOnEnd: true },
        grading: { releaseMode: 'MANUAL', showScore: false, showCorrectAnswers: false, showStudentAnswers: true },
        behavior: {
          shuffleQuestions: false,
          shuffleOptions: false,
          showOneQuestionAtATime: true,
          allowBackNavigation: true,
        },
      }),
    });
    insert('exam_types', {
      id: DEMO.exams.entrance.types.entrance,
      exam_id: DEMO.exams.entrance.id,
      type: 'entrance paper',
      time_allowed: 2700,
      position: 1,
      settings_json: null,
    });
    paperRows.push([
      DEMO.papers.entrance,
      DEMO.exams.entrance.types.entrance,
      'sub-cee',
      'general paper',
      content.entrance,
      1,
    ]);
    for (const code of [DEMO.examCode, ...DEMO.spareExamCodes]) {
      insert('exam_codes', { code, exam_id: DEMO.exams.entrance.id, exam_type_id: DEMO.exams.entrance.types.entrance });
    }

    // Past exams with Grace's handed-in papers. Each has a written answer still waiting for a
    // teacher; the grading settings and release give every state of the results history.
    const day = 86400_000;
    const shown = { showScore: true, showCorrectAnswers: true, showStudentAnswers: true };
    const past = [
      // [exam id, name, release mode, release date, session, days ago, grading, first two answers]
      ['exam-2025-t1', 'first term examination 2025', 'IMMEDIATE', null, DEMO.history.released, 40, shown],
      ['exam-2026-mid', 'mid-term test 2026', 'SCHEDULED', now + 14 * day, DEMO.history.scheduled, 10, shown],
      ['exam-2026-ca1', 'continuous assessment 1', 'MANUAL', null, DEMO.history.manual, 20, shown],
      [
        'exam-2025-quiz',
        'mathematics quiz 2025',
        'IMMEDIATE',
        null,
        DEMO.history.scoreHidden,
        30,
        { ...shown, showScore: false },
        ['144', '3/4'],
      ],
      [
        'exam-2025-mock',
        'mock examination 2025',
        'IMMEDIATE',
        null,
        DEMO.history.answersHidden,
        50,
        { ...shown, showCorrectAnswers: false },
        ['144', '3/4'],
      ],
    ];
    for (const [examId, name, releaseMode, releasesOn, sessionId, daysAgo, grading, firstAnswers] of past) {
      const typeId = `${examId}-type`;
      const paperId = `${examId}-paper`;
      insert('exams', {
        id: examId,
        school_id: DEMO.school.id,
        name,
        instructions: null,
        category: 'INTERNAL',
        target_class: 'SSS 1',
        cass_json: json({ id: 'cass-exam', name: 'examination' }),
        term_json: json({ id: 'term-1', name: 'first term' }),
        releases_on: releasesOn,
        settings_json: json({ grading: { releaseMode, ...grading } }),
      });
      insert('exam_types', {
        id: typeId,
        exam_id: examId,
        type: 'objective paper',
        time_allowed: 1800,
        position: 1,
        is_active: 0,
      });
      const sections = pastPaper(examId.replace(/^exam-/, ''));
      paperRows.push([paperId, typeId, 'sub-maths', 'paper 1', sections, 1]);
      const q = sections[0].questions;
      const [first, second] = firstAnswers ?? ['144', '2/3'];
      const answers = [
        { subjectId: paperId, sectionId: sections[0].id, id: q[0].id, answer: first },
        { subjectId: paperId, sectionId: sections[0].id, id: q[1].id, answer: second },
        { subjectId: paperId, sectionId: sections[0].id, id: q[2].id, answer: 'True' },
        {
          subjectId: paperId,
          sectionId: sections[0].id,
          id: q[3].id,
          answer: '<p>A number with exactly two factors.</p>',
        },
      ];
      const marked = markPaper(
        { id: paperId, paper: 'paper 1', subject: { id: 'sub-maths', name: 'mathematics' }, sections },
        new Map(answers.map((a) => [a.id, a.answer])),
        { attempts: 1 },
      );
      const submittedAt = now - daysAgo * day;
      insert('sessions', {
        id: sessionId,
        exam_id: examId,
        exam_type_id: typeId,
        student_id: S.grace.id,
        status: 'SUBMITTED',
        attempt_number: 1,
        shuffle_seed: 1234 + daysAgo,
        time_allowed_secs: 1800,
        time_used_secs: 1500,
        responses_json: json(answers),
        questions_answered: 4,
        total_questions: 4,
        created_at: submittedAt - 1600_000,
        began_at: submittedAt - 1500_000,
        submitted_at: submittedAt,
        finalized: 1,
        handed_in_by: 'student',
        time_taken: 1500,
        updated_at: submittedAt,
        result_json: json({ grades: [marked.grade], review: marked.review, timeTaken: 1500 }),
      });
    }

    for (const [id, typeId, subjectId, paper, sections, position] of paperRows) {
      insert('papers', {
        id,
        exam_type_id: typeId,
        subject_id: subjectId,
        paper,
        instructions: null,
        position,
        sections_json: json(sections),
      });
    }
    BANK.forEach(([subjectId, className, topic, question, type, options, answer, explanation], i) => {
      insert('bank_questions', {
        id: `bank-${String(i + 1).padStart(3, '0')}`,
        subject_id: subjectId,
        class_name: className,
        topic,
        question: `<p>${question}</p>`,
        question_type: type,
        options_json: json(options),
        answer,
        explanation: explanation ? `<p>${explanation}</p>` : null,
        points: 1,
        difficulty: 'MEDIUM',
      });
    });
  })();
  return true;
}
